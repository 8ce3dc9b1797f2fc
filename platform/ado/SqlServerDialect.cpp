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
    // A bare OUTPUT clause is refused on a table with an enabled trigger (as auditing adds), so
    // the new value goes INTO a table variable and is read from there: still one atomic UPDATE,
    // and a sequence that does not exist still gives no row rather than a row holding Null.
    // Row counts are switched off meanwhile, so that the batch's first result is that row, and
    // switched on again only when they were on before. The key's parameter is made varchar, as
    // the key column is: compared as Unicode text, the column would be converted and scanned.
    const QString value = quoteIdentifier(valueColumn);
    return QStringLiteral("DECLARE @nocount int; SET @nocount = @@OPTIONS & 512; SET NOCOUNT ON; "
                          "DECLARE @drawn TABLE (NewValue bigint); "
                          "UPDATE %1 SET %2 = %2 + %3 OUTPUT inserted.%2 INTO @drawn (NewValue) WHERE %4 = CAST(? AS "
                          "varchar(8000)); "
                          "SELECT NewValue AS %2 FROM @drawn; "
                          "IF @nocount = 0 SET NOCOUNT OFF")
        .arg(qualify(owner, table), value, quoteIdentifier(stepColumn), quoteIdentifier(keyColumn));
}

QString SqlServerDialect::sameValue(const QString& quotedColumn, const ReadValue& read) const
{
    // The driver sends a date as datetime2, and from compatibility level 130 on the server
    // compares a datetime column with it exactly: a datetime held to 1/300 s (milliseconds
    // ending in 3 or 7) never equals the datetime2 it was read as. The value goes to the
    // column's own type first, so that it compares as the column stores it.
    if (read.isDate) {
        const QString type = read.declaredType.section(u'(', 0, 0).trimmed().toLower();
        if (type == QLatin1String("datetime") || type == QLatin1String("smalldatetime"))
            return quotedColumn + QStringLiteral(" = CAST(? AS ") + type + u')';
    }
    return Dialect::sameValue(quotedColumn, read);
}

} // namespace ado
