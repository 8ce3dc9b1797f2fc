#pragma once
// The server's files. Every change that matters is made durable before the next step relies
// on it: content is written to a hidden file, flushed to disk and renamed into place, and the
// folder is flushed after the rename. A document leaves the inbox by one rename, only after
// its result is on disk.
#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/Protocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>

namespace zuduzuru {

// The document type of an inbox file: its name up to the first "." ("DGSAPFULL.0001.xml"
// gives "DGSAPFULL").
QString documentTypeOf(const QString& fileName);
// Whether an inbox file is to be delivered with DataWrite ("….write.xml") instead of DataRead.
bool isWriteDocument(const QString& fileName);
// Whether a name in the inbox is a document at all: "*.xml", not hidden.
bool isInboxDocument(const QString& fileName);

// The largest document delivered: its message, escaped, stays under MaxMessageSize.
inline constexpr uint32_t MaxDocumentSize = MaxMessageSize / 8;

// A document file's text. The encoding comes from a byte-order mark, else from the XML
// declaration (any encoding the system's converters know, Windows code pages included; a name
// they do not know is refused), else UTF-8.
struct DocumentText {
    bool ok = false;
    QString text;
    int error = 0; // an errno value when !ok
    QString description;
};
DocumentText readDocument(const QString& path);

// A document's text as bytes that mean what its declaration says: in the encoding it declares
// when that can hold the whole text, else UTF-8 with the declaration saying so.
QByteArray encodeDocument(const QString& xml);

// Writes `content` to `path` durably; the file must not exist yet. False with the reason.
bool writeNewFile(const QString& path, const QByteArray& content, QString* why);
// Appends one line durably (the file made 0600 when missing).
bool appendLine(const QString& path, const QByteArray& line, QString* why);
// Moves `from` into `folder` under its own name, or with "-2", "-3"… before ".xml" when that
// name is taken; never replaces a file. When `content` is given, the filed file holds it
// instead of what `from` held. Answers the filed path, "" with the reason on failure (the
// file then stays where it was).
QString fileInto(const QString& from, const QString& folder, const QByteArray* content, QString* why);

// The SHA-256 of a file's bytes in hex; "" when it cannot be read.
QString contentDigest(const QString& path);

// The last result that results.jsonl holds for an inbox name, with the digest of the
// document it was given for.
struct RecordedResult {
    int32_t result = 0;
    QString digest;
};
std::map<QString, RecordedResult> readResults(const QString& resultsLog);

// What `zuduzuru-server submit` does: copies `file` into the inbox under a new name made of
// its document type and a unique stamp, durably, so the server never sees half a file.
QString submitToInbox(const QString& file, const SpoolFolders& spool, bool asWrite, QString* why);

} // namespace zuduzuru
