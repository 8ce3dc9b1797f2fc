#pragma once
// The server's files. A document's result is the one thing made durable when it is answered:
// its line in results.jsonl, flushed to disk, names the filed copy and holds its text, so the
// filing that follows (renames and new text, not flushed) can be done again from the line after
// a power failure (see Refiling.h). Content is written to a hidden file and renamed into place,
// so no reader sees half a file.
#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/Protocol.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <set>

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

// Whether a write waits until its data is on disk.
enum class Flush { ToDisk, Later };

// Writes `content` to `path`; the file must not exist yet. False with the reason.
bool writeNewFile(const QString& path, const QByteArray& content, QString* why, Flush flush = Flush::ToDisk);
// Appends one line durably (the file made 0600 when missing, and its folder flushed then).
bool appendLine(const QString& path, const QByteArray& line, QString* why);
// Flushes a folder's entries (names made, renamed or removed) to disk.
bool syncFolder(const QString& folder);
// Renames without replacing what is there: 0, or the errno value (EEXIST when taken).
int renameNoReplace(const QString& from, const QString& to);
// A hidden name in `folder` for the new text of `name`, of bounded length whatever the name.
QString hiddenTemporary(const QString& folder, const QString& name);
// Whether a name in a folder is one of those hidden names.
bool isHiddenTemporary(const QString& fileName);
// `name`, or `name` with "-2", "-3"… before ".xml": the first that `folder` does not hold and
// `taken` does not name (names of `folder` kept for filings still to be done); "" when none is.
QString freeNameIn(const QString& folder, const QString& name, const std::set<QString>& taken = {});
// Moves `from` to `target`, whose name was chosen free; never replaces a file. When `content`
// is given, the filed file then holds it instead of what `from` held. Nothing is flushed: the
// caller recorded what is needed to do it again. 0, or the errno value with the reason (the
// file then stays where it was; EEXIST: the name was taken since it was chosen).
int fileAs(const QString& from, const QString& target, const QByteArray* content, QString* why);
// Moves `from` into `folder` under the first free name (as freeNameIn). Answers the filed
// path, "" with the reason on failure (the file then stays where it was).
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
