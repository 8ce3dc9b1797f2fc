#include "platform/ado/SqliteDialect.h"

namespace ado {

QString SqliteDialect::quoteIdentifier(const QString& identifier) const
{
    QString inner = identifier;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString SqliteDialect::qualify(const QString& /*owner: SQLite has none*/, const QString& table) const
{
    return quoteIdentifier(table);
}

QString SqliteDialect::selectTop(int n, const QString& selectList, const QString& rest) const
{
    return QStringLiteral("SELECT ") + selectList + u' ' + rest + QStringLiteral(" LIMIT ") + QString::number(n);
}

QString SqliteDialect::drawNextNumber(const QString& owner, const QString& table, const QString& valueColumn,
                                      const QString& stepColumn, const QString& keyColumn) const
{
    // The empty common table expression in front changes nothing for SQLite, but drivers that
    // judge by a statement's first word whether it gives rows (the SQLite ODBC driver) read it
    // as a query and hand back the row RETURNING gives; as a plain UPDATE they would drop it.
    const QString value = quoteIdentifier(valueColumn);
    return QStringLiteral("WITH draw AS (SELECT 1) UPDATE %1 SET %2 = %2 + %3 WHERE %4 = ? RETURNING %2")
        .arg(qualify(owner, table), value, quoteIdentifier(stepColumn), quoteIdentifier(keyColumn));
}

QString SqliteDialect::sameValue(const QString& quotedColumn, const ReadValue& read) const
{
    // SQLite keeps dates as text, which may be written in more than one form
    // ("2006-04-02T00:00:00", "2006-04-02 00:00:00.000"); compare the points in time.
    if (read.isDate)
        return QStringLiteral("julianday(") + quotedColumn + QStringLiteral(") = julianday(?)");
    return Dialect::sameValue(quotedColumn, read);
}

} // namespace ado
