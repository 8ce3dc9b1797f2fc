#include "standins/zuduzuru/Refiling.h"

#include "standins/zuduzuru/Spool.h"

#include "platform/win32/FileDescriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zuduzuru {

namespace {

// One result line, as far as its filing goes.
struct Recorded {
    QString file; // the inbox name
    QString digest; // of the text as received
    QString folder; // the filing folder's path
    QString as; // the filed copy's name
    std::optional<QString> text; // the filed copy's text when it is not the text as received
};

bool plainName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(QChar(0));
}

std::optional<Recorded> recordedFiling(const QByteArray& lineText, const SpoolFolders& spool)
{
    const QJsonObject line = QJsonDocument::fromJson(lineText).object();
    Recorded recorded{line.value(QStringLiteral("file")).toString(),
                      line.value(QStringLiteral("sha256")).toString(),
                      {},
                      line.value(QStringLiteral("as")).toString(),
                      std::nullopt};
    const QString filed = line.value(QStringLiteral("filed")).toString();
    recorded.folder = filed == u"done" ? spool.done
        : filed == u"failed"           ? spool.failed
        : filed == u"held"             ? spool.held
                                       : QString();
    // Lines written before filed copies were named in them are filed by the inbox scan.
    if (recorded.folder.isEmpty() || !plainName(recorded.file) || !plainName(recorded.as) || recorded.digest.isEmpty())
        return std::nullopt;
    if (const QJsonValue text = line.value(QStringLiteral("xml")); text.isString())
        recorded.text = text.toString();
    return recorded;
}

QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file's bytes, at most `limit` + 1 of them; nullopt when there is no such file.
std::optional<QByteArray> readAtMost(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(limit + 1);
}

// Whether a filed copy is one the server's own filing left unfinished: the text as received
// (moved in, its new text not yet written), or the new text empty or cut short by a power
// failure (what was not written reads as nothing or as zeros).
bool unfinished(const QByteArray& found, const QByteArray& expected, const QString& receivedDigest)
{
    if (digestOf(found) == receivedDigest)
        return true;
    qsizetype end = found.size();
    while (end > 0 && found[end - 1] == '\0')
        --end;
    return end <= expected.size() && std::memcmp(found.constData(), expected.constData(), size_t(end)) == 0;
}

// Replaces `target` with `content` through a hidden file.
bool rewrite(const QString& target, const QByteArray& content, QString* why)
{
    const QString temporary = hiddenTemporary(QFileInfo(target).path(), QFileInfo(target).fileName());
    if (!writeNewFile(temporary, content, why, Flush::Later))
        return false;
    if (std::rename(temporary.toLocal8Bit().constData(), target.toLocal8Bit().constData()) != 0) {
        *why = QStringLiteral("cannot replace %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        unlink(temporary.toLocal8Bit().constData());
        return false;
    }
    return true;
}

struct Checked {
    qint64 offset = 0;
    qulonglong file = 0; // the inode of the results.jsonl it was checked in
};

Checked readChecked(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> words = file.readLine().trimmed().split(' ');
    if (words.size() != 2)
        return {};
    bool offsetOk = false;
    bool fileOk = false;
    Checked checked{words[0].toLongLong(&offsetOk), words[1].toULongLong(&fileOk)};
    return offsetOk && fileOk && checked.offset >= 0 ? checked : Checked{};
}

bool writeChecked(const QString& path, const Checked& checked, QString* why)
{
    const QString temporary = QFileInfo(path).path() + QStringLiteral("/.") + QFileInfo(path).fileName() + QStringLiteral(".tmp");
    unlink(temporary.toLocal8Bit().constData());
    if (!writeNewFile(temporary, QByteArray::number(checked.offset) + ' ' + QByteArray::number(checked.file) + '\n',
                      why))
        return false;
    if (std::rename(temporary.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0
        || !syncFolder(QFileInfo(path).path())) {
        *why =
            QStringLiteral("cannot record the check in %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

QString folderName(const QString& path)
{
    return path.section(u'/', -1);
}

class Refiling {
public:
    Refiling(const SpoolFolders& spool, const std::function<void(const QString&)>& report)
        : m_spool(spool),
          m_report(report)
    {
    }

    // Completes the filing of one line; false when it cannot be completed now.
    bool complete(const Recorded& line, bool ownsInboxFile)
    {
        const QString target = line.folder + u'/' + line.as;
        const QString inboxPath = m_spool.inbox + u'/' + line.file;
        const bool inInbox = ownsInboxFile && contentDigest(inboxPath) == line.digest;
        QByteArray expected;
        if (line.text)
            expected = encodeDocument(*line.text);
        else if (inInbox) {
            const auto received = readAtMost(inboxPath, MaxDocumentSize);
            if (!received)
                return leave(line, QStringLiteral("its inbox file cannot be read"));
            expected = *received;
        }
        const QByteArray* newText = line.text ? &expected : nullptr;
        const auto found = readAtMost(target, std::max<qint64>(expected.size(), MaxDocumentSize));
        QString why;
        if (!found) {
            if (!inInbox)
                return true; // filed, and taken away since: nothing of it is left to file
            if (fileAs(inboxPath, target, newText, &why) != 0 || !why.isEmpty())
                return leave(line, why);
            return redone(line, line.as, QStringLiteral("it was still in the inbox"));
        }
        const bool done = line.text ? *found == expected : digestOf(*found) == line.digest;
        if (!done && line.text && unfinished(*found, expected, line.digest)) {
            if (!rewrite(target, expected, &why))
                return leave(line, why);
            const QString state = digestOf(*found) == line.digest ? QStringLiteral("it held the text as received")
                                                                  : QStringLiteral("its text was cut short");
            removeFromInbox(inInbox, inboxPath);
            return redone(line, line.as, state);
        }
        if (!done) {
            // Someone else's file under the recorded name: it stays, the document is filed
            // beside it.
            if (!inInbox && !line.text)
                return true;
            const QString other = freeNameIn(line.folder, line.as);
            if (other.isEmpty()
                || (inInbox ? fileAs(inboxPath, line.folder + u'/' + other, newText, &why) != 0
                            : !writeNewFile(line.folder + u'/' + other, expected, &why, Flush::Later)))
                return leave(line, why.isEmpty() ? QStringLiteral("no free name") : why);
            return redone(line, other, QStringLiteral("another file holds its recorded name %1").arg(line.as));
        }
        if (removeFromInbox(inInbox, inboxPath))
            return redone(line, line.as, QStringLiteral("its inbox file was still there"));
        return true;
    }

    int redoneCount() const { return m_redone; }
    int leftCount() const { return m_left; }

private:
    bool removeFromInbox(bool inInbox, const QString& inboxPath)
    {
        return inInbox && unlink(inboxPath.toLocal8Bit().constData()) == 0;
    }

    bool redone(const Recorded& line, const QString& as, const QString& found)
    {
        ++m_redone;
        m_report(QStringLiteral("refiled %1 in %2/ as %3 from its recorded result (%4)")
                     .arg(line.file, folderName(line.folder), as, found));
        return true;
    }

    bool leave(const Recorded& line, const QString& why)
    {
        ++m_left;
        m_report(QStringLiteral("cannot file %1 in %2/ as %3 from its recorded result: %4")
                     .arg(line.file, folderName(line.folder), line.as, why));
        return false;
    }

    const SpoolFolders& m_spool;
    const std::function<void(const QString&)>& m_report;
    int m_redone = 0;
    int m_left = 0;
};

// Removes a line cut short at the end of the results (a stop while it was written); answers
// the size the results have then, -1 when they cannot be opened.
qint64 withoutCutShortLine(const QString& path, qulonglong* inode, const std::function<void(const QString&)>& report)
{
    win32::FileDescriptor file(open(path.toLocal8Bit().constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (!file.valid() || fstat(file.get(), &info) != 0)
        return errno == ENOENT ? 0 : -1;
    *inode = info.st_ino;
    qint64 end = info.st_size;
    char byte = '\n';
    if (end == 0 || (pread(file.get(), &byte, 1, end - 1) == 1 && byte == '\n'))
        return end;
    // Back to the end of the last whole line.
    char buffer[4096];
    while (end > 0) {
        const qint64 from = std::max<qint64>(0, end - qint64(sizeof buffer));
        const ssize_t n = pread(file.get(), buffer, size_t(end - from), from);
        if (n != end - from)
            return -1;
        const void* newline = memrchr(buffer, '\n', size_t(n));
        if (newline) {
            end = from + (static_cast<const char*>(newline) - buffer) + 1;
            break;
        }
        end = from;
    }
    if (ftruncate(file.get(), end) != 0 || fsync(file.get()) != 0)
        return -1;
    report(QStringLiteral("removed a result line cut short at the end of %1 (never acted on)").arg(path));
    return end;
}

} // namespace

RefilingOutcome refileRecordedResults(const SpoolFolders& spool, const std::function<void(const QString&)>& report)
{
    RefilingOutcome outcome;
    // Hidden temporaries of an earlier run's filings: their text is written again from the lines.
    for (const QString* folder : {&spool.done, &spool.failed, &spool.held})
        for (const QString& name : QDir(*folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (isHiddenTemporary(name))
                unlink((*folder + u'/' + name).toLocal8Bit().constData());

    qulonglong inode = 0;
    const qint64 size = withoutCutShortLine(spool.resultsLog, &inode, report);
    if (size < 0) {
        outcome.ok = false;
        outcome.why =
            QStringLiteral("cannot read %1: %2").arg(spool.resultsLog, QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    Checked checked = readChecked(spool.resultsChecked);
    if (checked.file != inode || checked.offset > size)
        checked = Checked{0, inode}; // another results file than the one checked: all of it
    if (checked.offset == size)
        return outcome;

    QFile log(spool.resultsLog);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(checked.offset)) {
        outcome.ok = false;
        outcome.why = QStringLiteral("cannot read %1").arg(spool.resultsLog);
        return outcome;
    }
    struct Line {
        Recorded recorded;
        qint64 start = 0;
    };
    std::vector<Line> lines;
    std::map<QString, size_t> lastLineOf; // an inbox name's latest result owns its inbox file
    for (qint64 start = checked.offset; start < size; start = log.pos()) {
        const QByteArray text = log.readLine();
        if (text.isEmpty())
            break;
        ++outcome.checked;
        if (auto recorded = recordedFiling(text, spool)) {
            lastLineOf[recorded->file] = lines.size();
            lines.push_back(Line{std::move(*recorded), start});
        }
    }
    Refiling refiling(spool, report);
    // The check ends before the first line whose filing could not be completed.
    qint64 checkedTo = size;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!refiling.complete(lines[i].recorded, lastLineOf[lines[i].recorded.file] == i) && checkedTo == size)
            checkedTo = lines[i].start;
    outcome.redone = refiling.redoneCount();
    outcome.left = refiling.leftCount();

    // Every filing the lines up to there record, completed now or earlier, on disk before the
    // check says so.
    const win32::FileDescriptor root(open(spool.root.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid() || syncfs(root.get()) != 0) {
        outcome.ok = false;
        outcome.why =
            QStringLiteral("cannot flush %1: %2").arg(spool.root, QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    if (checkedTo > checked.offset && !writeChecked(spool.resultsChecked, Checked{checkedTo, inode}, &outcome.why))
        outcome.ok = false;
    return outcome;
}

} // namespace zuduzuru
