#pragma once
#include "listener/registration/ColumnMapping.h"
#include "listener/registration/DefaultsBinding.h"
#include "listener/registration/RegistrationJournal.h"
#include "listener/registration/RegistrationLog.h"
#include "listener/registration/RegistrationSettings.h"

#include "platform/vb/Date.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ado {
class Connection;
class Dialect;
} // namespace ado

namespace vb {
class StepRunner;
}

namespace xml {
class Document;
class Node;
} // namespace xml

namespace listener {

class MainWindowServices;

// The registration of the document the main window holds: checks it against the columns of
// the destination, has the engine create the record with its defaults, updates, checks and
// links that record in one transaction, and writes its reference back into the document's
// "SubID" and "APPNO". Every step goes to the registration log.
//
// It goes in four steps, each usable alone: check (the document has data, and every column
// that needs a value has a mapping or a default), assign (the document's values for the
// ticked columns, each validated), write (the one transaction) and undo (the transaction
// rolled back, the failure logged).
class DocumentCommit {
public:
    explicit DocumentCommit(MainWindowServices& window) : m_window(window), m_log(window), m_binding(window) { }

    // 0 registered (now, or by an earlier delivery of the same document); -1 not created,
    // nothing placed, or the update stage failed and was undone; -2 a column that needs a value
    // has neither mapping nor default; -3 a value failed its check or the document has no
    // elements; Held: the database could not be used for now (see TemporaryFailure), nothing
    // was created, and the document is to be delivered again.
    int16_t CommitData(const ColumnMappings& columns);
    static constexpr int16_t Held = -4;

    // Where the last CommitData's write failed at the database: not at all, before or at the
    // creation, or in the update stage. After a failure the columns and record types it worked
    // with may no longer be the database's.
    enum class WriteFailure { None, Creation, Update };
    WriteFailure writeFailure() const { return m_writeFailure; }

    // One column's new value, as the log shows it.
    struct Assignment {
        QString column;
        QString text;
    };

    // Check: 0 when the document has elements and every column that needs a value has a
    // mapping or a default, ticked or not; else -3 or -2, with the status and the log saying why.
    int16_t check(int32_t elementCount, const ColumnMappings& columns);

    // Assign: the values found under `root` for the ticked columns, validated, with the
    // number of columns a value was placed in (0 is a failure: -1); -3 when a value failed
    // its check.
    struct Assigned {
        int16_t code = 0;
        std::vector<Assignment> assignments;
    };
    Assigned assign(const xml::Node& root, const ColumnMappings& columns, uint8_t truncate, int32_t elementCount);

    // What the registration's one transaction gave: 0 with the reference, -1 or Held.
    struct Registered {
        int16_t code = -1;
        QString reference;
        bool before = false; // registered by an earlier delivery of the document
    };
    // Write: creates the record through the engine inside a transaction of this connection,
    // then updates, checks and links it in that same transaction, and commits once the journal
    // holds the reference: a stop at any point leaves either the whole registration or none
    // of it, and a document registered before is answered with its reference instead.
    Registered write(const QString& identity, const RegistrationSettings& settings, const QString& user,
                     const std::vector<Assignment>& assignments);

    // Undo: rolls the registration's transaction back, logs the failure with its number and
    // text, and answers -1, or Held for a temporary cause.
    int16_t undo(ado::Connection* connection, const QString& logLine, const vb::Error& failure);

    // Text with every occurrence of `search` (found without case) replaced; an empty search
    // leaves the text as it is.
    static QString Replace(const QString& text, const QString& search, const QString& replacement);

    DefaultsBinding& binding() { return m_binding; }
    RegistrationLog& log() { return m_log; }

private:
    // The document's text parsed, a planning document flattened to its Planning_Applications
    // element; the identity of the document for the journal and the user it is registered by.
    void receive(vb::StepRunner& proc, const vb::Variant& document, const RegistrationSettings& settings,
                 xml::Document& dom, QString& identity, QString& user);
    // The update, the check and the link, on the registration's connection inside its
    // transaction; a failure raises.
    void updateAndLink(ado::Connection& connection, const Destination& destination, const QString& reference,
                       const std::vector<Assignment>& assignments);
    // Settles the journal's "prepared" entries against the database, then answers the
    // reference this document was registered under before, if any.
    std::optional<QString> registeredBefore(ado::Connection& connection, RegistrationJournal& journal,
                                            const QString& identity);
    // The new reference goes back into the document's "SubID" and "APPNO".
    void writeBack(vb::StepRunner& proc, const vb::Variant& document, const QString& reference);

    // The texts of the update, the check and the link, made for a destination table, the
    // columns a document updates and the server's dialect; made again when any of them differs
    // (another template, destination or kind of server). The same text object for the same
    // statement lets the session find it prepared without reading the text.
    struct StatementTexts {
        const ado::Dialect* dialect = nullptr;
        QString table;
        QStringList columns;
        QString update;
        QString check;
        QString link;
    };
    const StatementTexts& statementTexts(const ado::Dialect& dialect, const QString& table, const QStringList& columns);
    std::vector<StatementTexts> m_statementTexts;
    // The day the log's last "XML data received" line named, as it shows it.
    std::pair<vb::Date, QString> m_today;

    MainWindowServices& m_window;
    RegistrationLog m_log;
    DefaultsBinding m_binding;
    // The journal of the store and database registered in last, kept between documents.
    std::unique_ptr<RegistrationJournal> m_journal;
    WriteFailure m_writeFailure = WriteFailure::None;
};

} // namespace listener
