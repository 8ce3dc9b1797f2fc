#pragma once
#include "platform/win32/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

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
//
// The file is read whole once, then only what was appended to it since (by this object or any
// other writer); a file deleted, replaced or cut shorter is read whole again. A line read that is
// byte for byte one this object appended since the last read holds the entry it was written
// with, and is taken so without being parsed again. What is kept of the file is small: the
// entries still "prepared", and which documents have any entry at all (eight bytes each); the
// entry of a document delivered again is looked up in the file.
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
    RegistrationJournal(const RegistrationJournal&) = delete;
    RegistrationJournal& operator=(const RegistrationJournal&) = delete;

    static QString documentIdentity(const QString& documentType, const QString& xmlText);

    // Whether this is the journal of that file and database.
    bool isFor(const QString& nativePath, const QString& connectionString) const;

    // The documents of this database whose last entry is "prepared": registrations stopped
    // around their commit. Empty when the file is missing.
    std::map<QString, Entry> unsettled();

    // The last entry of one document of this database, if it has any. A line cut short by a
    // stop while it was written is no entry.
    std::optional<Entry> find(const QString& document);

    // Appends one entry; `durable` flushes it to disk before answering. False with the reason.
    // A line cut short before it (a stop in the middle of a write) is ended first, so that it
    // cannot swallow this one.
    bool record(const QString& document, const Entry& entry, bool durable, QString* why);

private:
    // The entry a line holds, for this database; none for a line of another database, a line
    // cut short or anything else.
    std::optional<std::pair<QString, Entry>> parse(const QByteArray& line) const;
    // Takes one entry read or written into what is kept of the file.
    void take(const QString& document, const Entry& entry);
    // Reads what was appended since the last call, or the whole file when it is another file
    // than the one read so far or it became shorter.
    void catchUp();
    void forget();
    // Keeps the line just appended (m_line) with its entry, for the next read; record() keeps
    // no line with a text that is no valid UTF-16, which may read back otherwise than given.
    void own(const QString& document, const Entry& entry);
    // Calls `each` with every whole line from `from` to `to` of the open file; the offset after
    // the last whole line.
    template <typename Each>
    int64_t readLines(int64_t from, int64_t to, Each each) const;
    bool known(uint64_t key) const;

    QString m_path;
    QByteArray m_nativePath; // m_path as the system takes it
    QString m_connectionString;
    QString m_database;
    std::string m_linePrefix; // what every line starts with: the opening and the database
    std::string m_line; // the line being written

    // The file as read, kept open: its inode cannot be given to another file meanwhile, so the
    // name still naming the same device and inode is the same file.
    win32::FileDescriptor m_file;
    dev_t m_fileDevice = 0;
    ino_t m_fileInode = 0;
    int64_t m_read = 0; // the whole lines read so far end here
    // The file as written, kept open the same way, and where its last line written by this
    // journal ended (-1 unknown): a file of that length ends with that whole line.
    win32::FileDescriptor m_writer;
    dev_t m_writerDevice = 0;
    ino_t m_writerInode = 0;
    int64_t m_written = -1;
    // Lines this object appended since the last read, in their order, without their line end.
    struct Written {
        std::string line;
        QString document;
        Entry entry;
    };
    std::vector<Written> m_own;
    std::vector<uint64_t> m_documents; // keys of the documents with an entry, sorted
    std::vector<uint64_t> m_recentDocuments; // keys added since, unsorted, merged when many
    std::map<QString, Entry> m_unsettled;
};

} // namespace listener
