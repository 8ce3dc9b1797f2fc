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

bool syncFolder(const QString& folder)
{
    const win32::FileDescriptor folderFile(open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folderFile.valid() && fsync(folderFile.get()) == 0;
}

// Renames without replacing what is there: EEXIST when the target exists.
int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray a = from.toLocal8Bit();
    const QByteArray b = to.toLocal8Bit();
    if (renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename: a hard link never replaces either.
    if (link(a.constData(), b.constData()) != 0)
        return errno;
    unlink(a.constData());
    return 0;
}

// The longest name a folder entry may have, in bytes of its native form.
constexpr qsizetype MaxNameBytes = NAME_MAX;

// `stem` shortened, a character at a time, until stem + tail fits in a folder entry.
QString fitted(QString stem, const QString& tail)
{
    while (!stem.isEmpty() && (stem + tail).toLocal8Bit().size() > MaxNameBytes)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + tail;
}

QString withSuffix(const QString& name, int n)
{
    if (n == 1)
        return name;
    const qsizetype dot = name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ? name.size() - 4 : name.size();
    return fitted(name.left(dot), QStringLiteral("-%1").arg(n) + name.mid(dot));
}

// A hidden name of bounded length whatever the document's name: a document whose name takes
// the whole of a folder entry still gets one.
QString hiddenTemporary(const QString& folder, const QString& name)
{
    static std::atomic<int> counter{0};
    return folder + u'/' + fitted(u'.' + name.left(40), QStringLiteral(".%1-%2.tmp").arg(getpid()).arg(++counter));
}

} // namespace

QString documentTypeOf(const QString& fileName)
{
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
    QStringEncoder encoder(name.toLatin1().constData());
    if (!wide && encoder.isValid()) {
        const QByteArray encoded = encoder.encode(xml);
        if (!encoder.hasError())
            return encoded;
    }
    // Characters the declared encoding cannot hold: UTF-8, and the declaration says so.
    QString text = xml;
    text.replace(match.capturedStart(2), match.capturedLength(2), QStringLiteral("UTF-8"));
    return text.toUtf8();
}

DocumentText readDocument(const QString& path)
{
    DocumentText out;
    win32::FileDescriptor file(open(path.toLocal8Bit().constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    const int fd = file.get();
    struct stat info { };
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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
        out.text.clear();
        return out;
    }
    out.ok = true;
    return out;
}

bool writeNewFile(const QString& path, const QByteArray& content, QString* why)
{
    win32::FileDescriptor file(
        open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return fail(why, QStringLiteral("cannot create %1: %2").arg(path, systemError(errno)));
    const bool ok = writeAll(file.get(), content) && fsync(file.get()) == 0;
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
    win32::FileDescriptor file(
        open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.valid())
        return fail(why, QStringLiteral("cannot open %1: %2").arg(path, systemError(errno)));
    const bool ok = writeAll(file.get(), line + '\n') && fsync(file.get()) == 0;
    const int code = errno;
    file.close();
    return ok || fail(why, QStringLiteral("cannot write %1: %2").arg(path, systemError(code)));
}

QString fileInto(const QString& from, const QString& folder, const QByteArray* content, QString* why)
{
    const QString name = QFileInfo(from).fileName();
    QString temporary;
    if (content) {
        temporary = hiddenTemporary(folder, name);
        if (!writeNewFile(temporary, *content, why))
            return {};
    }
    QString target;
    int code = EEXIST;
    for (int n = 1; code == EEXIST && n < 10000; ++n) {
        target = folder + u'/' + withSuffix(name, n);
        code = renameNoReplace(from, target);
    }
    if (code != 0) {
        if (!temporary.isEmpty())
            unlink(temporary.toLocal8Bit().constData());
        fail(why, QStringLiteral("cannot move %1 into %2: %3").arg(from, folder, systemError(code)));
        return {};
    }
    win32::killedHereForTests("server-moved");
    // The document is out of the inbox and filed; the new content replaces the moved copy.
    if (!temporary.isEmpty() && std::rename(temporary.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0)
        fail(why, QStringLiteral("%1 keeps the text as received: %2").arg(target, systemError(errno)));
    syncFolder(folder);
    syncFolder(QFileInfo(from).path());
    return target;
}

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
    const QString name = QStringLiteral("%1.%2-%3%4")
                             .arg(type, stamp)
                             .arg(getpid())
                             .arg(asWrite ? QStringLiteral(".write.xml") : QStringLiteral(".xml"));
    const QString temporary = hiddenTemporary(spool.inbox, name);
    if (!writeNewFile(temporary, content, why))
        return {};
    const QString target = spool.inbox + u'/' + name;
    if (const int code = renameNoReplace(temporary, target); code != 0) {
        unlink(temporary.toLocal8Bit().constData());
        fail(why, QStringLiteral("cannot put %1 into the inbox: %2").arg(name, systemError(code)));
        return {};
    }
    syncFolder(spool.inbox);
    return target;
}

} // namespace zuduzuru
