#include "platform/ado/Dialect.h"

#include "platform/ado/SqlServerDialect.h"
#include "platform/ado/SqliteDialect.h"

namespace ado {

const Dialect& Dialect::sqlServer()
{
    static const SqlServerDialect dialect;
    return dialect;
}

const Dialect& Dialect::sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

QStringList Dialect::splitQualifiedName(const QString& text)
{
    QStringList parts;
    QString current;
    qsizetype i = 0;
    const QString t = text.trimmed();
    while (i < t.size()) {
        const QChar c = t[i];
        if (c == u'[' || c == u'"' || c == u'`') {
            const QChar close = c == u'[' ? u']' : c;
            ++i;
            while (i < t.size()) {
                if (t[i] == close) {
                    if (i + 1 < t.size() && t[i + 1] == close) {
                        current += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                current += t[i++];
            }
        } else if (c == u'.') {
            parts << current;
            current.clear();
            ++i;
        } else {
            if (!c.isSpace())
                current += c;
            ++i;
        }
    }
    parts << current;
    return parts;
}

QString Dialect::tableReference(const QString& text) const
{
    const QStringList parts = splitQualifiedName(text);
    const QString table = parts.back();
    const QString owner = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    if (parts.size() >= 3 && hasOwners() && !parts[parts.size() - 3].isEmpty())
        return quoteIdentifier(parts[parts.size() - 3]) + u'.' + qualify(owner, table);
    return qualify(owner, table);
}

} // namespace ado
