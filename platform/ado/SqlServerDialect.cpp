#include "platform/ado/SqlServerDialect.h"

namespace ado {

QString SqlServerDialect::quoteIdentifier(const QString& identifier) const
{
    QString inner = identifier;
    inner.replace(QStringLiteral("]"), QStringLiteral("]]"));
    return u'[' + inner + u']';
}

QString SqlServerDialect::qualify(const QString& owner, const QString& table) const
{
    if (owner.isEmpty())
        return quoteIdentifier(table);
    return quoteIdentifier(owner) + u'.' + quoteIdentifier(table);
}

QString SqlServerDialect::selectTop(int n, const QString& selectList, const QString& rest) const
{
    return QStringLiteral("SELECT TOP ") + QString::number(n) + u' ' + selectList + u' ' + rest;
}

QString SqlServerDialect::drawNextNumber(const QString& owner, const QString& table, const QString& valueColumn,
                                         const QString& stepColumn, const QString& keyColumn) const
{
    const QString value = quoteIdentifier(valueColumn);
    return QStringLiteral("UPDATE %1 SET %2 = %2 + %3 OUTPUT inserted.%2 WHERE %4 = ?")
        .arg(qualify(owner, table), value, quoteIdentifier(stepColumn), quoteIdentifier(keyColumn));
}

} // namespace ado
