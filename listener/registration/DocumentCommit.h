#pragma once
#include "listener/registration/DefaultsBinding.h"
#include "listener/registration/RegistrationJournal.h"
#include "listener/registration/RegistrationLog.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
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

    // 0 registered (now, or by an earlier delivery of the same document); -1 not created,
    // nothing placed, or the update stage failed and was undone; -2 a column that needs a value
    // has neither mapping nor default; -3 a value failed its check or the document has no
    // elements; Held: the database could not be used for now (see TemporaryFailure), nothing
    // was created, and the document is to be delivered again.
    int16_t CommitData();
    static constexpr int16_t Held = -4;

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

    // What the registration's one transaction gave: 0 with the reference, -1 or Held.
    struct Registered {
        int16_t code = -1;
        QString reference;
        bool before = false;  // registered by an earlier delivery of the document
    };
    // Creates the record through the engine inside a transaction of this connection, then
    // updates, checks and links it in that same transaction, and commits once the journal
    // holds the reference: a stop at any point leaves either the whole registration or none
    // of it, and a document registered before is answered with its reference instead.
    Registered registerOnce(const QString& identity, const QString& table, int32_t destination,
                            const QString& applicationCode, const QString& user, const std::vector<Assignment>& assignments);
    // The update, the check and the link, on the registration's connection inside its
    // transaction; a failure raises.
    void updateAndLink(ado::Connection& connection, const QString& table, int32_t destination,
                       const QString& applicationCode, const QString& reference,
                       const std::vector<Assignment>& assignments);
    // Settles the journal's "prepared" entries against the database, then answers the
    // reference this document was registered under before, if any.
    std::optional<QString> registeredBefore(ado::Connection& connection, RegistrationJournal& journal,
                                            const QString& identity);
    // Rolls the registration's transaction back, logs the failure with its number and text,
    // and answers -1, or Held for a temporary cause.
    int16_t abandon(ado::Connection* connection, const QString& logLine, const vb::Error& failure);
    QString journalPath();

    MainWindowServices& m_window;
    RegistrationLog m_log;
    DefaultsBinding m_binding;
};

} // namespace listener
