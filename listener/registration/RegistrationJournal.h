#pragma once
#include <QString>

#include <map>

namespace listener {

// What the listener knows durably of the documents it registered, so that a document is
// registered once whatever stops the listener or the document server: one line per step in
// "Portvigil_Registrations.jsonl" beside the registration log.
//
// A document is known by its identity, a digest of its type and text as delivered (a document
// delivered again is the same text), within one database (a digest of its masked connection
// string). Before the registration's transaction commits, a "prepared" line naming the new
// reference is flushed to disk; after the commit a "committed" line follows, without a flush of
// its own. A "prepared" line with nothing after it is settled against the database before the
// listener registers anything else: the reference with its link row means the commit happened.
// So one durable write per document is enough.
class RegistrationJournal {
public:
    static constexpr const char* FileName = "Portvigil_Registrations.jsonl";

    enum class State { Prepared, Committed, Abandoned };
    struct Entry {
        QString reference;
        QString table;
        State state = State::Prepared;
    };

    // The journal in the file `nativePath`, for the database named by `connectionString`.
    RegistrationJournal(QString nativePath, const QString& connectionString);

    static QString documentIdentity(const QString& documentType, const QString& xmlText);

    // The last entry of each document of this database; empty when the file is missing. A line
    // cut short by a stop while it was written is no entry.
    std::map<QString, Entry> entries() const;

    // Appends one entry; `durable` flushes it to disk before answering. False with the reason.
    bool record(const QString& document, const Entry& entry, bool durable, QString* why);

private:
    QString m_path;
    QString m_database;
};

} // namespace listener
