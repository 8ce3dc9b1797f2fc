#include "listener/registration/RegistrationJournal.h"

#include "platform/ado/ConnectionString.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace listener {

namespace {

QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

const char* stateName(RegistrationJournal::State state)
{
    switch (state) {
    case RegistrationJournal::State::Prepared: return "prepared";
    case RegistrationJournal::State::Committed: return "committed";
    case RegistrationJournal::State::Abandoned: return "abandoned";
    }
    return "";
}

// A document's key in the list of documents with an entry; two documents may share one, so a
// key found is only a reason to look in the file.
uint64_t keyOf(const QString& document)
{
    return static_cast<uint64_t>(qHash(document, size_t(0)));
}

// Keys added since the sorted list was last merged: looked through one by one until this many.
constexpr size_t recentLimit = 256;

} // namespace

RegistrationJournal::RegistrationJournal(QString nativePath, const QString& connectionString)
    : m_path(std::move(nativePath)),
      m_connectionString(connectionString),
      m_database(digest(ado::ConnectionString::mask(connectionString)))
{
}

QString RegistrationJournal::documentIdentity(const QString& documentType, const QString& xmlText)
{
    return digest(documentType + u'\n' + xmlText);
}

bool RegistrationJournal::isFor(const QString& nativePath, const QString& connectionString) const
{
    return m_path == nativePath && m_connectionString == connectionString;
}

std::optional<std::pair<QString, RegistrationJournal::Entry>> RegistrationJournal::parse(const QByteArray& line) const
{
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    if (object.value(QStringLiteral("database")).toString() != m_database)
        return std::nullopt;
    const QString document = object.value(QStringLiteral("document")).toString();
    const QString state = object.value(QStringLiteral("state")).toString();
    if (document.isEmpty())
        return std::nullopt;
    Entry entry{object.value(QStringLiteral("reference")).toString(), object.value(QStringLiteral("table")).toString()};
    if (state == u"committed")
        entry.state = State::Committed;
    else if (state == u"abandoned")
        entry.state = State::Abandoned;
    else if (state != u"prepared")
        return std::nullopt;
    return std::pair{document, entry};
}

template <typename Each>
int64_t RegistrationJournal::readLines(int64_t from, int64_t to, Each each) const
{
    QByteArray pending;
    int64_t lineStart = from;
    int64_t at = from;
    char buffer[65536];
    while (at < to) {
        const ssize_t n =
            ::pread(m_file.get(), buffer, static_cast<size_t>(std::min<int64_t>(to - at, sizeof buffer)), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
        const char* begin = buffer;
        const char* const end = buffer + n;
        while (const char* newline = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)))) {
            pending.append(begin, newline - begin);
            each(pending);
            lineStart += pending.size() + 1;
            pending.truncate(0);
            begin = newline + 1;
        }
        pending.append(begin, end - begin);
    }
    return lineStart;
}

void RegistrationJournal::forget()
{
    m_file.close();
    m_read = 0;
    m_documents.clear();
    m_recentDocuments.clear();
    m_unsettled.clear();
}

bool RegistrationJournal::known(uint64_t key) const
{
    return std::binary_search(m_documents.begin(), m_documents.end(), key)
        || std::find(m_recentDocuments.begin(), m_recentDocuments.end(), key) != m_recentDocuments.end();
}

void RegistrationJournal::catchUp()
{
    const QByteArray path = m_path.toLocal8Bit();
    struct stat named { };
    if (::stat(path.constData(), &named) != 0) {
        forget();
        return;
    }
    // The same file as before (its name was not given to a new file while it is held open),
    // and not cut shorter: only what was appended is new. The name's status is the held
    // file's then.
    int64_t size = named.st_size;
    if (!m_file.valid() || m_fileDevice != named.st_dev || m_fileInode != named.st_ino || size < m_read) {
        forget();
        m_file = win32::FileDescriptor(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        struct stat held { };
        if (!m_file.valid() || ::fstat(m_file.get(), &held) != 0) {
            forget();
            return;
        }
        m_fileDevice = held.st_dev;
        m_fileInode = held.st_ino;
        size = held.st_size;
    }
    if (size == m_read)
        return;
    m_read = readLines(m_read, size, [this](const QByteArray& line) {
        const auto found = parse(line);
        if (!found)
            return;
        const auto& [document, entry] = *found;
        if (entry.state == State::Prepared)
            m_unsettled[document] = entry;
        else
            m_unsettled.erase(document);
        const uint64_t key = keyOf(document);
        if (known(key))
            return;
        m_recentDocuments.push_back(key);
        if (m_recentDocuments.size() >= recentLimit) {
            std::sort(m_recentDocuments.begin(), m_recentDocuments.end());
            const size_t middle = m_documents.size();
            m_documents.insert(m_documents.end(), m_recentDocuments.begin(), m_recentDocuments.end());
            std::inplace_merge(m_documents.begin(), m_documents.begin() + static_cast<std::ptrdiff_t>(middle),
                               m_documents.end());
            m_recentDocuments.clear();
        }
    });
}

std::map<QString, RegistrationJournal::Entry> RegistrationJournal::unsettled()
{
    catchUp();
    return m_unsettled;
}

std::optional<RegistrationJournal::Entry> RegistrationJournal::find(const QString& document)
{
    catchUp();
    if (document.isEmpty() || !known(keyOf(document)))
        return std::nullopt;
    // A document delivered again: its last entry is looked up in the lines read so far.
    std::optional<Entry> last;
    // A line that does not hold the document's text as it is cannot be its line; a text that
    // JSON would write escaped is looked for in every line.
    const QByteArray text = document.toUtf8();
    const bool plain = std::none_of(
        text.begin(), text.end(), [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    readLines(0, m_read, [&](const QByteArray& line) {
        if (plain && !line.contains(text))
            return;
        if (const auto found = parse(line); found && found->first == document)
            last = found->second;
    });
    return last;
}

bool RegistrationJournal::record(const QString& document, const Entry& entry, bool durable, QString* why)
{
    QByteArray line = QJsonDocument(QJsonObject{{QStringLiteral("document"), document},
                                                {QStringLiteral("database"), m_database},
                                                {QStringLiteral("reference"), entry.reference},
                                                {QStringLiteral("table"), entry.table},
                                                {QStringLiteral("state"), QString::fromLatin1(stateName(entry.state))}})
                          .toJson(QJsonDocument::Compact)
        + '\n';
    const QByteArray path = m_path.toLocal8Bit();
    // The file under the name now: the one held for writing while the name still names it,
    // else the name opened (made when missing) afresh.
    struct stat named { };
    int64_t size = -1;
    if (m_writer.valid() && ::lstat(path.constData(), &named) == 0 && named.st_dev == m_writerDevice
        && named.st_ino == m_writerInode) {
        size = named.st_size;
    } else {
        m_writer =
            win32::FileDescriptor(::open(path.constData(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
        m_written = -1;
        if (m_writer.valid() && ::fstat(m_writer.get(), &named) == 0) {
            m_writerDevice = named.st_dev;
            m_writerInode = named.st_ino;
            size = named.st_size;
        } else {
            m_writer.close();
        }
    }
    bool ok = m_writer.valid();
    // A line cut short at the end of the file is ended, so that this line stands on its own. A
    // file that ends where this journal's last line ended needs no look.
    char lastByte = '\n';
    if (ok && size > 0 && size != m_written && ::pread(m_writer.get(), &lastByte, 1, size - 1) == 1 && lastByte != '\n')
        line.prepend('\n');
    ok = ok && win32::writeAll(m_writer.get(), std::string_view(line.constData(), static_cast<size_t>(line.size())));
    m_written = ok ? size + line.size() : -1;
    if (ok && durable)
        ok = ::fsync(m_writer.get()) == 0;
    const int code = errno;
    if (!ok && why)
        *why = QStringLiteral("cannot write %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(code)));
    return ok;
}

} // namespace listener
