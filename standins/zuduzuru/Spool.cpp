/*
 * Moves XML documents through a folder-based spool and keeps the log of their results. A document
 * enters the inbox through submitToInbox, is turned into text by readDocument, and leaves by
 * fileInto or fileAs, which can swap in text that encodeDocument can produce. New content is
 * written under a hidden temporary name first and renamed into place, so the final name never
 * shows a half-written file. appendLine adds to a log and readResults reads one back by file name.
 * Most failures come back as a false, empty or errno value with the reason in `why`, which rests
 * on errno being copied before another call changes it.
 */
#include "standins/zuduzuru/Spool.h"

#include "platform/win32/FaultPoints.h"
#include "platform/win32/FileDescriptor.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zuduzuru {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Returning false lets a caller set the reason and leave in one statement. `why` may be null when
// the caller has no use for the text.
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

bool writeAll(int fd, const QByteArray& content)
{
    return win32::writeAll(fd, std::string_view(content.constData(), static_cast<size_t>(content.size())));
}

// The longest name a folder entry may have, in bytes of its native form.
constexpr qsizetype MaxNameBytes = NAME_MAX;

// `stem` shortened, a character at a time, until stem + tail fits in a folder entry.
QString fitted(QString stem, const QString& tail)
{
    // Size is measured in encoded bytes, not characters, since that is what the file system
    // limits. With a limit of 255, a 251-letter ASCII stem and the tail "-2.xml" make 257 bytes,
    // so two letters go. A surrogate pair is removed whole, because half of one cannot be encoded.
    // The tail is never shortened.
    while (!stem.isEmpty() && (stem + tail).toLocal8Bit().size() > MaxNameBytes)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + tail;
}

QString withSuffix(const QString& name, int n)
{
    if (n == 1)
        return name;
    // The number goes before the extension so the result still ends in .xml: "order.7.xml" with n
    // = 2 becomes "order.7-2.xml". A name without that ending gets the number at its very end.
    const qsizetype dot = name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ? name.size() - 4 : name.size();
    return fitted(name.left(dot), QStringLiteral("-%1").arg(n) + name.mid(dot));
}

} // namespace

// A rename or a new file changes the folder's own entries, and flushing the file does not flush
// those. Call this after the change that has to survive a power loss.
bool syncFolder(const QString& folder)
{
    const win32::FileDescriptor folderFile(open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folderFile.valid() && fsync(folderFile.get()) == 0;
}

// Returns 0 or the errno of the failed step. An existing target gives EEXIST on both routes, and
// fileInto depends on that value to try another name.
int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = from.toLocal8Bit();
    const QByteArray b = to.toLocal8Bit();
    if (renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two codes mean the flag or the call itself is unsupported; any other is a real
    // answer and goes to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename: a hard link never replaces either.
    if (link(a.constData(), b.constData()) != 0)
        return errno;
    unlink(a.constData());
    return 0;
}

// Bounded whatever the document's name: a document whose name takes the whole of a folder
// entry still gets one.
QString hiddenTemporary(const QString& folder, const QString& name)
{
    // The process id separates processes and the counter separates calls within one, so for
    // process 812 a third call with "a.xml" gives ".a.xml.812-3.tmp". The leading dot keeps
    // isInboxDocument from accepting the file while it is being written.
    static std::atomic<int> counter{0};
    return folder + u'/' + fitted(u'.' + name.left(40), QStringLiteral(".%1-%2.tmp").arg(getpid()).arg(++counter));
}

bool isHiddenTemporary(const QString& fileName)
{
    return fileName.startsWith(u'.') && fileName.endsWith(QStringLiteral(".tmp"));
}

QString documentTypeOf(const QString& fileName)
{
    // The type is what stands before the first dot: "order.17.write.xml" gives "order". A name
    // that begins with a dot gives an empty type.
    return fileName.section(u'.', 0, 0);
}

bool isWriteDocument(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".write.xml"), Qt::CaseInsensitive);
}

bool isInboxDocument(const QString& fileName)
{
    return !fileName.startsWith(u'.') && fileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
}

namespace {

// The encoding named in an XML declaration at the start of a text.
const QRegularExpression& declaredEncoding()
{
    // Group 2 is the bare encoding name; groups 1 and 3 hold the text and quotes around it.
    // Excluding ">" keeps the match from running past the end of the declaration into the
    // document.
    static const QRegularExpression declared(
        QStringLiteral("^(\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'])([A-Za-z0-9._-]+)([\"'])"));
    return declared;
}

} // namespace

QByteArray encodeDocument(const QString& xml)
{
    const QRegularExpressionMatch match = declaredEncoding().match(xml.left(200));
    if (!match.hasMatch())
        return xml.toUtf8();
    // A wide encoding would need its byte-order mark to be read again: those become UTF-8.
    const QString name = match.captured(2);
    const bool wide = name.startsWith(u"UTF-16", Qt::CaseInsensitive) || name.startsWith(u"UTF-32", Qt::CaseInsensitive)
        || name.startsWith(u"UCS", Qt::CaseInsensitive);
    // An encoding name the converters do not know leaves the encoder invalid, and the text then
    // goes out as UTF-8 like one with unencodable characters.
    QStringEncoder encoder(name.toLatin1().constData());
    if (!wide && encoder.isValid()) {
        const QByteArray encoded = encoder.encode(xml);
        if (!encoder.hasError())
            return encoded;
    }
    // Characters the declared encoding cannot hold: UTF-8, and the declaration says so.
    QString text = xml;
    // The match was made on the first 200 characters, which start at position 0, so its offsets
    // hold for the whole text. A document declared ISO-8859-1 that contains a euro sign leaves
    // here declared as UTF-8, and readDocument can then decode it.
    text.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("UTF-8"));
    return text.toUtf8();
}

DocumentText readDocument(const QString& path)
{
    DocumentText out;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, so only a
    // file that really lies there is read.
    win32::FileDescriptor file(open(path.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const int fd = file.get();
    struct stat info { };
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Something that opens but is not a regular file is reported as EISDIR, whatever kind it
        // is.
        out.error = fd < 0 ? errno : (S_ISREG(info.st_mode) ? errno : EISDIR);
        out.description = QStringLiteral("Cannot read %1: %2").arg(path, systemError(out.error));
        return out;
    }
    QByteArray bytes;
    bool tooLarge = info.st_size > static_cast<off_t>(MaxDocumentSize);
    if (!tooLarge) {
        char buffer[65536];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                out.error = errno;
                break;
            }
            bytes.append(buffer, n);
            // The size from fstat is only a first check, as the file may grow while it is read.
            // Counting the bytes received keeps the limit either way; a file of exactly
            // MaxDocumentSize bytes is accepted.
            if (bytes.size() > static_cast<qsizetype>(MaxDocumentSize)) {
                tooLarge = true;
                break;
            }
        }
    }
    file.close();
    if (tooLarge)
        out.error = EFBIG;
    if (out.error != 0) {
        out.description = QStringLiteral("Cannot read %1: %2").arg(path, systemError(out.error));
        return out;
    }

    // A byte-order mark decides; else the declaration names the encoding, which may be any the
    // system's converters know (a Windows code page, ISO-8859-15); else the text is UTF-8.
    QStringDecoder decoder(QStringConverter::Utf8);
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        decoder = QStringDecoder(*marked);
    } else {
        // Latin-1 maps every byte to one character, so the declaration can be searched before the
        // encoding is known.
        const QRegularExpressionMatch match = declaredEncoding().match(QString::fromLatin1(bytes.left(200)));
        if (match.hasMatch()) {
            const QByteArray name = match.captured(2).toLatin1();
            decoder = QStringDecoder(name.constData());
            if (!decoder.isValid()) {
                out.error = EILSEQ;
                out.description =
                    QStringLiteral("Cannot read %1: its encoding %2 is not known").arg(path, QString::fromLatin1(name));
                return out;
            }
        }
    }
    out.text = decoder.decode(bytes);
    if (decoder.hasError()) {
        out.error = EILSEQ;
        out.description = QStringLiteral("Cannot read %1: the text is not in its encoding").arg(path);
        // Decoding yields text even when it meets invalid bytes; clearing it keeps a damaged
        // version from being used.
        out.text.clear();
        return out;
    }
    out.ok = true;
    return out;
}

bool writeNewFile(const QString& path, const QByteArray& content, QString* why, Flush flush)
{
    // O_EXCL refuses a path that already exists. That is also why the unlink after a failed write
    // can only remove the file made here.
    win32::FileDescriptor file(
        open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return fail(why, QStringLiteral("cannot create %1: %2").arg(path, systemError(errno)));
    const bool ok = writeAll(file.get(), content) && (flush == Flush::Later || fsync(file.get()) == 0);
    // Saved before close and unlink, either of which may overwrite errno.
    const int code = errno;
    file.close();
    if (!ok) {
        unlink(path.toLocal8Bit().constData());
        return fail(why, QStringLiteral("cannot write %1: %2").arg(path, systemError(code)));
    }
    return true;
}

bool appendLine(const QString& path, const QByteArray& line, QString* why)
{
    const QByteArray native = path.toLocal8Bit();
    // Opened first without O_CREAT, since a missing file is how the function learns that it is
    // making the log and must flush the folder too.
    win32::FileDescriptor file(open(native.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    // A file made by this line: its name is flushed with its folder, or the line would be lost
    // with it.
    const bool made = !file.valid() && errno == ENOENT;
    if (made)
        file = win32::FileDescriptor(
            open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return fail(why, QStringLiteral("cannot open %1: %2").arg(path, systemError(errno)));
    // The length before the write is the point to cut back to: if a 500-byte log gets 30 bytes of
    // a line before the disk fills, it returns to 500. This needs a single writer at a time,
    // because a line appended by another in between would be cut off as well.
    struct stat before { };
    const bool sized = fstat(file.get(), &before) == 0;
    bool ok = sized && writeAll(file.get(), line + '\n') && fsync(file.get()) == 0;
    int code = errno;
    // A line only partly written (a full disk) is taken back, so the next one starts a line.
    if (!ok && sized && ftruncate(file.get(), before.st_size) != 0) {
        // What was written stays: start-up removes a line cut short at the end.
    }
    file.close();
    if (ok && made && !syncFolder(QFileInfo(path).path())) {
        ok = false;
        code = errno;
    }
    return ok || fail(why, QStringLiteral("cannot write %1: %2").arg(path, systemError(code)));
}

// Tries the name itself, then "-2", "-3" and so on up to 9999, and returns an empty string if none
// is free. The answer is only a proposal, as another process may take the name before it is used;
// the move itself must refuse to replace.
QString freeNameIn(const QString& folder, const QString& name, const std::set<QString>& taken)
{
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = withSuffix(name, n);
        struct stat info { };
        // lstat counts a dangling symbolic link as taken. Only ENOENT proves a name free; an error
        // such as denied access does not.
        if (!taken.count(candidate) && lstat((folder + u'/' + candidate).toLocal8Bit().constData(), &info) != 0
            && errno == ENOENT)
            return candidate;
    }
    return {};
}

// Returns 0 once the document has moved, even if its new text could not be written; `why` then
// says that the target keeps the received text. A nonzero errno means the move was not made.
// Nothing is flushed here, so durability is left to the caller.
int fileAs(const QString& from, const QString& target, const QByteArray* content, QString* why)
{
    if (const int code = renameNoReplace(from, target); code != 0) {
        fail(why, QStringLiteral("cannot move %1 to %2: %3").arg(from, target, systemError(code)));
        return code;
    }
    win32::killedHereForTests("server-moved");
    if (!content)
        return 0;
    // The document is out of the inbox and filed; the new text replaces the moved copy.
    const QString folder = QFileInfo(target).path();
    // Made in the target's own folder, because a rename cannot cross file systems. The rename then
    // replaces the old text in one step, and a reader sees either the old or the new.
    const QString temporary = hiddenTemporary(folder, QFileInfo(target).fileName());
    QString cause;
    if (!writeNewFile(temporary, *content, &cause, Flush::Later))
        fail(why, QStringLiteral("%1 keeps the text as received: %2").arg(target, cause));
    else if (std::rename(temporary.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0) {
        fail(why, QStringLiteral("%1 keeps the text as received: %2").arg(target, systemError(errno)));
        unlink(temporary.toLocal8Bit().constData());
    }
    return 0;
}

QString fileInto(const QString& from, const QString& folder, const QByteArray* content, QString* why)
{
    // A name taken between its choice and the move: the next free one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = freeNameIn(folder, QFileInfo(from).fileName());
        if (name.isEmpty())
            break;
        const int code = fileAs(from, folder + u'/' + name, content, why);
        if (code == 0)
            return folder + u'/' + name;
        // Only a name taken in the meantime is worth another try; any other error ends the filing
        // with the reason fileAs gave.
        if (code != EEXIST)
            return {};
    }
    fail(why, QStringLiteral("cannot move %1 into %2: no free name").arg(from, folder));
    return {};
}

// SHA-256 in hex, read from the file as a stream. An empty string means the file could not be
// read; it cannot match an entry from readResults, which drops lines without a digest.
QString contentDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::map<QString, RecordedResult> readResults(const QString& resultsLog)
{
    std::map<QString, RecordedResult> results;
    QFile file(resultsLog);
    if (!file.open(QIODevice::ReadOnly))
        return results;
    while (!file.atEnd()) {
        // A line cut short by a stop while it was written is no result.
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        const QString name = line.value(QStringLiteral("file")).toString();
        const QString digest = line.value(QStringLiteral("sha256")).toString();
        if (!name.isEmpty() && !digest.isEmpty())
            results[name] = RecordedResult{line.value(QStringLiteral("result")).toInt(), digest};
    }
    return results;
}

QString submitToInbox(const QString& file, const SpoolFolders& spool, bool asWrite, QString* why)
{
    const QFileInfo info(file);
    const QString type = documentTypeOf(info.fileName());
    if (type.isEmpty() || type.startsWith(u'.')) {
        fail(why, QStringLiteral("%1 names no document type").arg(file));
        return {};
    }
    QFile source(file);
    if (!info.isFile() || !source.open(QIODevice::ReadOnly)) {
        fail(why, QStringLiteral("cannot read %1").arg(file));
        return {};
    }
    const QByteArray content = source.readAll();
    if (!spool.make(why))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // The type comes first and ends at a dot, so documentTypeOf finds it again in the new name. A
    // write of "order.xml" by process 812 becomes "order.", the time stamp, then "-812.write.xml".
    const QString name = QStringLiteral("%1.%2-%3%4")
                             .arg(type, stamp)
                             .arg(getpid())
                             .arg(asWrite ? QStringLiteral(".write.xml") : QStringLiteral(".xml"));
    const QString temporary = hiddenTemporary(spool.inbox, name);
    if (!writeNewFile(temporary, content, why))
        return {};
    const QString target = spool.inbox + u'/' + name;
    // The document appears in the inbox under its .xml name only here, already complete. If the
    // name exists, the submission fails and the temporary is removed, leaving the earlier document
    // untouched.
    if (const int code = renameNoReplace(temporary, target); code != 0) {
        unlink(temporary.toLocal8Bit().constData());
        fail(why, QStringLiteral("cannot put %1 into the inbox: %2").arg(name, systemError(code)));
        return {};
    }
    syncFolder(spool.inbox);
    return target;
}

} // namespace zuduzuru
