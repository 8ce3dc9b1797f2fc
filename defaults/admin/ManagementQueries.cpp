/*
 * Builds the SQL text of the administration as plain strings; nothing is run here. Table and
 * column names are put into the text, since a ? mark cannot stand for a name, while the values
 * stay as marks that the caller binds in the order they appear. The configuration and register
 * tables are named through one helper, and the other table names arrive as ready references. The
 * key table's methods choose between two layouts by server type.
 */
#include "defaults/admin/ManagementQueries.h"

#include "defaults/admin/CompositeUpdater.h"

#include "platform/ado/Dialect.h"

namespace defaults {

QString ManagementQueries::table(const char* name) const
{
    // The empty first argument leaves the name without a qualifier, so the connection's own
    // defaults decide where the table is found.
    return m_dialect.qualify(QString(), QString::fromLatin1(name));
}

QString ManagementQueries::applicationCode() const
{
    return QStringLiteral("SELECT ApplicationCode FROM %1 WHERE DescOfApplication = ?").arg(table("zstblAddToSQL"));
}

QString ManagementQueries::registerRow() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE DescOfApplication = ?").arg(table("zstblAddToSQL"));
}

QString ManagementQueries::configuredFields() const
{
    // Sorting by record type first keeps the rows of one type together, so a reader can group them
    // in a single pass.
    return QStringLiteral("SELECT AppCode, AppDefaultType, FieldName FROM %1 WHERE AppCode = ? "
                          "ORDER BY AppDefaultType, FieldName")
        .arg(table("qsysDefaultsMain"));
}

QString ManagementQueries::recordTypeFields() const
{
    return QStringLiteral("SELECT FieldName FROM %1 WHERE AppCode = ? AND AppDefaultType = ? ORDER BY FieldName")
        .arg(table("qsysDefaultsMain"));
}

QString ManagementQueries::fieldDefault() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE AppCode = ? AND AppDefaultType = ? AND FieldName = ?")
        .arg(table("qsysDefaultsMain"));
}

QString ManagementQueries::copyRecordType() const
{
    // The first mark stands in the select list and becomes the copy's record type; the other two
    // pick the source rows. The application code comes from the source row, so a copy stays within
    // its application. Both places marked %1 receive the same table.
    return QStringLiteral("INSERT INTO %1 (AppCode, AppDefaultType, DefaultType, DefaultValue, FieldName, TableName) "
                          "SELECT AppCode, ?, DefaultType, DefaultValue, FieldName, TableName FROM %1 "
                          "WHERE AppCode = ? AND AppDefaultType = ?")
        .arg(table("qsysDefaultsMain"));
}

QString ManagementQueries::deleteRecordType() const
{
    return QStringLiteral("DELETE FROM %1 WHERE AppCode = ? AND AppDefaultType = ?").arg(table("qsysDefaultsMain"));
}

QString ManagementQueries::deleteFieldDefault() const
{
    return QStringLiteral("DELETE FROM %1 WHERE AppCode = ? AND AppDefaultType = ? AND FieldName = ?")
        .arg(table("qsysDefaultsMain"));
}

QString ManagementQueries::recordTypeTables(const QString& configurationTable) const
{
    return QStringLiteral("SELECT TableName FROM %1 WHERE AppCode = ? AND AppDefaultType = ?").arg(configurationTable);
}

QString ManagementQueries::applicationFields(const QString& configurationTable) const
{
    // Grouping folds repeats: a field configured for three record types in one table comes back
    // once, but the same field name in two tables comes back twice.
    return QStringLiteral("SELECT FieldName FROM %1 WHERE AppCode = ? GROUP BY TableName, FieldName "
                          "ORDER BY TableName, FieldName")
        .arg(configurationTable);
}

QString ManagementQueries::followLink(const QString& linksTable, int side) const
{
    // The side number completes the column names, so side 2 gives AltRef2 and ApplicationCode2.
    // The parentheses keep the three code tests together; without them the OR would update rows
    // with other references.
    return QStringLiteral("UPDATE %1 SET AltRef%2 = ? WHERE AltRef%2 = ? AND (ApplicationCode%2 IS NULL OR "
                          "ApplicationCode%2 = '' OR ApplicationCode%2 = ?)")
        .arg(linksTable, QString::number(side));
}

QString ManagementQueries::columnType(const QString& tableReference, const QString& column) const
{
    // The condition is never true, so the result has the column's description but no rows. Both
    // names go in with one arg call, so a percent sequence in the first is not replaced by the
    // second.
    return QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(m_dialect.quoteIdentifier(column), tableReference);
}

QString ManagementQueries::keyTable(const QString& databaseName, int32_t serverType, const QString& keyTableName) const
{
    // With database name Sales, type 1 gives database Sales and owner dbo; any other type gives no
    // database and owner Sales.
    return serverType == 1
        ? CompositeUpdater::tableReference(m_dialect, databaseName, QStringLiteral("dbo"), keyTableName)
        : CompositeUpdater::tableReference(m_dialect, {}, databaseName, keyTableName);
}

std::vector<vb::Variant> ManagementQueries::keyTableColumns(const QString& databaseName, int32_t serverType,
                                                            const QString& keyTableName, const vb::Variant& column)
{
    const vb::Variant none;
    // An empty database name becomes an empty variant, not an empty string, so that it sets no
    // restriction instead of asking for a blank name.
    const vb::Variant database = databaseName.isEmpty() ? none : vb::Variant(databaseName);
    return serverType == 1 ? std::vector<vb::Variant>{database, QStringLiteral("dbo"), keyTableName, column}
                           : std::vector<vb::Variant>{none, database, keyTableName, column};
}

} // namespace defaults
