#include "platform/ado/ConnectionString.h"

#include "platform/ado/AdoError.h"

namespace ado {

namespace {

[[noreturn]] void malformed()
{
    raise(err::Unspecified,
          QStringLiteral("Format of the initialization string is not valid."));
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

QString quoteAdo(const QString& value)
{
    const bool plain = !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'')
                       && !value.startsWith(u'{') && (value.isEmpty() || (!isSpace(value.front()) && !isSpace(value.back())));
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
                       && (value.isEmpty() || (!isSpace(value.front()) && !isSpace(value.back())));
    if (plain)
        return value;
    QString doubled = value;
    doubled.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + doubled + u'}';
}

} // namespace

ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString result;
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
        const QString key = text.mid(i, eq - i).trimmed();
        if (key.isEmpty())
            malformed();
        i = eq + 1;
        while (i < n && isSpace(text[i]))
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            value = readQuoted(text, i, text[i]);
        } else if (i < n && text[i] == u'{') {
            value = readQuoted(text, i, u'}');
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end;
        }
        while (i < n && isSpace(text[i]))
            ++i;
        if (i < n && text[i] != u';')
            malformed();
        result.set(key, value);
    }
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
        out += key + u'=' + (driver ? u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}' : quoteOdbc(value)) + u';';
    }
    return out;
}

bool ConnectionString::isSecretKey(const QString& key)
{
    return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
}

QString ConnectionString::masked() const
{
    ConnectionString copy = *this;
    for (auto& [key, value] : copy.m_entries) {
        if (isSecretKey(key))
            value = QStringLiteral("****");
        else if (value.contains(u'='))  // an ODBC string inside, as in Extended Properties
            value = mask(value);
    }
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
