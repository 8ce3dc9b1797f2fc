#include "platform/ado/ConnectionString.h"

#include "platform/ado/AdoError.h"

namespace ado {

namespace {

[[noreturn]] void malformed()
{
    raise(Raiser::Connection, err::Unspecified, QStringLiteral("Format of the initialization string is not valid."));
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads a quoted value whose opening character stands at text[i]; returns it and leaves i after
// the closing character.
QString readQuoted(const QString& text, qsizetype& i, QChar close)
{
    QString value;
    ++i;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == close) {
            if (i + 1 < text.size() && text[i + 1] == close) {
                value += close;
                i += 2;
                continue;
            }
            ++i;
            return value;
        }
        value += c;
        ++i;
    }
    malformed();
}

// Whether an unquoted value would lose a character at an end: the parser trims unquoted values
// of every kind of white space, vertical tab and no-break space included.
bool trimmable(const QString& value)
{
    return !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
}

QString quoteAdo(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'')
        && !value.startsWith(u'{') && !trimmable(value);
    if (plain)
        return value;
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    QString doubled = value;
    doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString quoteOdbc(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && !value.contains(u'=')
        && !trimmable(value);
    if (plain)
        return value;
    QString doubled = value;
    doubled.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + doubled + u'}';
}

// One "key=value" entry as read, with where its value stands in the text (quotes included)
// and the character that opened its quotes (none for a value written without).
struct Entry {
    QString key;
    QString value;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    QChar quote;
};

// Reads the entries of a connection string in order, handing each to `visit`; raises
// 0x80004005 at the first thing that is not well formed.
template <typename Visit>
void scan(const QString& text, Visit&& visit)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (isSpace(text[i]) || text[i] == u';'))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq))
            malformed();
        Entry entry;
        entry.key = text.mid(i, eq - i).trimmed();
        if (entry.key.isEmpty())
            malformed();
        i = eq + 1;
        while (i < n && isSpace(text[i]))
            ++i;
        entry.valueStart = i;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            entry.quote = text[i];
            entry.value = readQuoted(text, i, text[i]);
            entry.valueEnd = i;
        } else if (i < n && text[i] == u'{') {
            entry.quote = text[i];
            entry.value = readQuoted(text, i, u'}');
            entry.valueEnd = i;
        } else {
            // An unquoted value runs to the next ';' and loses the white space at its ends.
            const qsizetype end = text.indexOf(u';', i);
            i = end < 0 ? n : end;
            qsizetype last = i;
            while (entry.valueStart < last && text[entry.valueStart].isSpace())
                ++entry.valueStart;
            while (last > entry.valueStart && text[last - 1].isSpace())
                --last;
            entry.value = text.mid(entry.valueStart, last - entry.valueStart);
            entry.valueEnd = last;
        }
        while (i < n && isSpace(text[i]))
            ++i;
        if (i < n && text[i] != u';')
            malformed();
        visit(entry);
    }
}

// How deep connection strings inside values are masked entry by entry; a value deeper down that
// looks like one is hidden whole.
constexpr int NestedLevels = 3;

QString maskedAt(const QString& key, const QString& value, int level);

// The text with the secrets of its entries masked where they stand and everything else kept as
// written, so masking adds at most a few characters per entry whatever the nesting.
QString maskInPlace(const QString& text, int level)
{
    QString out;
    qsizetype copied = 0;
    scan(text, [&](const Entry& entry) {
        const QString masked = maskedAt(entry.key, entry.value, level);
        if (masked == entry.value)
            return;
        out += QStringView(text).mid(copied, entry.valueStart - copied);
        // Written back in the value's own quotes: masking adds no quote character, so each
        // doubled one stays as it was. An unquoted value stays unquoted, whatever it starts with.
        const QChar open = entry.quote;
        if (open == u'"' || open == u'\'')
            out += open + QString(masked).replace(open, QString(2, open)) + open;
        else if (open == u'{')
            out += u'{' + QString(masked).replace(u'}', QStringLiteral("}}")) + u'}';
        else
            out += masked;
        copied = entry.valueEnd;
    });
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// A value as it may be shown: "****" for a secret, and a connection string inside a value (as in
// Extended Properties) masked too, or hidden whole when it does not parse or lies too deep.
QString maskedAt(const QString& key, const QString& value, int level)
{
    if (ConnectionString::isSecretKey(key))
        return QStringLiteral("****");
    if (!value.contains(u'='))
        return value;
    if (level >= NestedLevels)
        return QStringLiteral("****");
    try {
        return maskInPlace(value, level + 1);
    } catch (const vb::Error&) {
        return QStringLiteral("****");
    }
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    scan(text, [&](const Entry& entry) { result.set(entry.key, entry.value); });
    return result;
}

int ConnectionString::indexOf(const QString& key) const
{
    const QString wanted = key.trimmed();
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ConnectionString::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

QString ConnectionString::value(const QString& key) const
{
    const int i = indexOf(key);
    return i < 0 ? QString() : m_entries[i].second;
}

void ConnectionString::set(const QString& key, const QString& value)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({key.trimmed(), value});
}

void ConnectionString::remove(const QString& key)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_entries.removeAt(i);
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto& [key, value] : m_entries)
        out += key + u'=' + quoteAdo(value) + u';';
    return out;
}

QString ConnectionString::toOdbcString() const
{
    QString out;
    for (const auto& [key, value] : m_entries) {
        // Driver names are written in braces, as the driver manager expects them.
        const bool driver = key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0 && !value.startsWith(u'{');
        out += key + u'='
            + (driver ? u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}' : quoteOdbc(value)) + u';';
    }
    return out;
}

QString ConnectionString::maskedValue(const QString& key, const QString& value)
{
    return maskedAt(key, value, 0);
}

bool ConnectionString::isSecretKey(const QString& key)
{
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || key.contains(QLatin1String("pwd"), Qt::CaseInsensitive);
}

QString ConnectionString::masked() const
{
    ConnectionString copy = *this;
    for (auto& [key, value] : copy.m_entries)
        value = maskedAt(key, value, 0);
    return copy.toString();
}

QString ConnectionString::mask(const QString& text)
{
    try {
        return parse(text).masked();
    } catch (const vb::Error&) {
        return QStringLiteral("****");
    }
}

} // namespace ado
