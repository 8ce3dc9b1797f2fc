#pragma once
#include "listener/registration/DefaultsBinding.h"
#include "listener/registration/RegistrationLog.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace ado {
class Connection;
}

namespace listener {

class MainWindowServices;

// The registration of the document the main window holds: checks it against the column list,
// has the engine create the record with its defaults, updates, checks and links that record in
// one transaction, and writes its reference back into the document's "SubID" and "APPNO".
// Every step goes to the registration log.
class DocumentCommit {
public:
    explicit DocumentCommit(MainWindowServices& window) : m_window(window), m_log(window), m_binding(window) {}

    // 0 registered; -1 not created, nothing placed, or the update stage failed and was undone;
    // -2 a column that needs a value has neither mapping nor default; -3 a value failed its
    // check or the document has no elements.
    int16_t CommitData();

    // Text with every occurrence of `search` (found without case) replaced; an empty search
    // leaves the text as it is.
    static QString Replace(const QString& text, const QString& search, const QString& replacement);

    DefaultsBinding& binding() { return m_binding; }
    RegistrationLog& log() { return m_log; }

private:
    // One column's new value, as the log shows it.
    struct Assignment {
        QString column;
        QString text;
    };

    void setStatus(const QString& text);
    // Undoes a creation whose update stage did not complete: deletes the record, steps back
    // the numbers it drew while nobody has drawn since, and logs each step.
    void removeCreatedRecord(ado::Connection& connection, const QString& table, const QString& reference,
                             const QString& recordType);

    MainWindowServices& m_window;
    RegistrationLog m_log;
    DefaultsBinding m_binding;
};

} // namespace listener
