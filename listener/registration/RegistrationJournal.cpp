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

// Lines written between two reads that are kept as written: at most this many.
constexpr size_t ownLimit = 64;

// Appends `text` as the inside of a JSON string, written byte for byte as the toolkit's compact
// JSON writes it, so that the journal's lines are what they always were: a quote, a backslash
// and the control characters escaped (the usual ones by their letter, the others by their
// four-digit code in lower-case hexadecimal), everything else as UTF-8, and a half of a
// surrogate pair standing alone by its code. False when there was such a half: the text is no
// valid UTF-16 then.
bool appendJsonText(std::string& out, QStringView text)
{
    bool valid = true;
    static constexpr char hex[] = "0123456789abcdef";
    const auto escaped = [&out](char16_t u) {
        out += "\\u";
        out += hex[(u >> 12) & 0xf];
        out += hex[(u >> 8) & 0xf];
        out += hex[(u >> 4) & 0xf];
        out += hex[u & 0xf];
    };
    const auto plain = [](char16_t u) { return u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\'; };
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at != end) {
        // A run of characters written as they are, in one go.
        const char16_t* run = at;
        while (run != end && plain(*run))
            ++run;
        if (run != at) {
            const size_t from = out.size();
            out.resize(from + static_cast<size_t>(run - at));
            std::copy(at, run, out.begin() + static_cast<std::ptrdiff_t>(from));
            at = run;
            if (at == end)
                break;
        }
        const char16_t u = *at++;
        if (u < 0x80) {
            switch (u) {
            case u'"': out += "\\\""; break;
            case u'\\': out += "\\\\"; break;
            case u'\b': out += "\\b"; break;
            case u'\f': out += "\\f"; break;
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            default: escaped(u);
            }
        } else if (u < 0x800) {
            out += static_cast<char>(0xc0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            out += static_cast<char>(0xe0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && at != end && QChar::isLowSurrogate(*at)) {
            const char32_t c = QChar::surrogateToUcs4(u, *at++);
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            escaped(u);
            valid = false;
        }
    }
    return valid;
}

} // namespace

RegistrationJournal::RegistrationJournal(QString nativePath, const QString& connectionString)
    : m_path(std::move(nativePath)),
      m_nativePath(m_path.toLocal8Bit()),
      m_connectionString(connectionString),
      m_database(digest(ado::ConnectionString::mask(connectionString)))
{
    m_linePrefix = "{\"database\":\"";
    appendJsonText(m_linePrefix, m_database);
    m_linePrefix += "\",\"document\":\"";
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
    m_own.clear();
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

void RegistrationJournal::take(const QString& document, const Entry& entry)
{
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
}

void RegistrationJournal::catchUp()
{
    struct stat named { };
    if (::stat(m_nativePath.constData(), &named) != 0) {
        forget();
        return;
    }
    // The same file as before (its name was not given to a new file while it is held open),
    // and not cut shorter: only what was appended is new. The name's status is the held
    // file's then.
    int64_t size = named.st_size;
    if (!m_file.valid() || m_fileDevice != named.st_dev || m_fileInode != named.st_ino || size < m_read) {
        forget();
        m_file = win32::FileDescriptor(::open(m_nativePath.constData(), O_RDONLY | O_CLOEXEC));
        struct stat held { };
        if (!m_file.valid() || ::fstat(m_file.get(), &held) != 0) {
            forget();
            return;
        }
        m_fileDevice = held.st_dev;
        m_fileInode = held.st_ino;
        size = held.st_size;
    }
    if (size != m_read) {
        // A line as this object wrote it holds the entry it was written with.
        size_t next = 0;
        m_read = readLines(m_read, size, [this, &next](const QByteArray& line) {
            for (size_t i = next; i < m_own.size(); ++i) {
                const std::string& written = m_own[i].line;
                if (size_t(line.size()) == written.size()
                    && std::memcmp(line.constData(), written.data(), written.size()) == 0) {
                    take(m_own[i].document, m_own[i].entry);
                    next = i + 1;
                    return;
                }
            }
            if (const auto found = parse(line))
                take(found->first, found->second);
        });
    }
    // Every line written before this read was in the file read, or is gone.
    m_own.clear();
}

void RegistrationJournal::own(const QString& document, const Entry& entry)
{
    // A line without a document is no entry: it is parsed when read, as are lines beyond the
    // first few written between two reads.
    if (document.isEmpty() || m_own.size() >= ownLimit)
        return;
    const size_t begin = m_line.front() == '\n' ? 1 : 0;
    m_own.push_back({m_line.substr(begin, m_line.size() - begin - 1), document, entry});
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
    // The object as the toolkit's compact JSON writes it: its keys in their sorted order.
    m_line = m_linePrefix;
    bool valid = appendJsonText(m_line, document);
    m_line += "\",\"reference\":\"";
    valid = appendJsonText(m_line, entry.reference) && valid;
    m_line += "\",\"state\":\"";
    m_line += stateName(entry.state);
    m_line += "\",\"table\":\"";
    valid = appendJsonText(m_line, entry.table) && valid;
    m_line += "\"}\n";
    // The file under the name now: the one held for writing while the name still names it,
    // else the name opened (made when missing) afresh.
    struct stat named { };
    int64_t size = -1;
    if (m_writer.valid() && ::lstat(m_nativePath.constData(), &named) == 0 && named.st_dev == m_writerDevice
        && named.st_ino == m_writerInode) {
        size = named.st_size;
    } else {
        m_writer = win32::FileDescriptor(
            ::open(m_nativePath.constData(), O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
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
        m_line.insert(0, 1, '\n');
    ok = ok && win32::writeAll(m_writer.get(), m_line);
    m_written = ok ? size + static_cast<int64_t>(m_line.size()) : -1;
    if (ok && durable)
        ok = ::fsync(m_writer.get()) == 0;
    const int code = errno;
    if (ok && valid)
        own(document, entry);
    if (!ok && why)
        *why = QStringLiteral("cannot write %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(code)));
    return ok;
}

} // namespace listener
