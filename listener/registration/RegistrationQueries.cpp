/*
 * Builds the SQL text of registration and runs none of it. Values never enter the text: they stay
 * ? marks for the caller to bind, while table names pass through table() so that the dialect
 * qualifies them. The object keeps only a reference to the dialect, which must outlive it.
 */
#include "listener/registration/RegistrationQueries.h"

#include "platform/ado/Dialect.h"

namespace listener {

QString RegistrationQueries::table(const QString& name) const
{
    return m_dialect.qualify(QString(), name);
}

QString RegistrationQueries::columnList(const QString& tableName) const
{
    return m_dialect.selectTop(10, QStringLiteral("*"), QStringLiteral("FROM ") + table(tableName));
}

QString RegistrationQueries::columnDescriptions() const
{
    return QStringLiteral("SELECT colDescription, colColumnName FROM %1 WHERE colSystem = ? AND colTableName = ?")
        .arg(table(QStringLiteral("qsysColumns")));
}

QString RegistrationQueries::recordTypes() const
{
    // The inner join leaves out defaults whose AppCode has no row in zstblAddToSQL.
    return QStringLiteral("SELECT DescOfApplication, AppDefaultType, FieldName, DefaultValue FROM %1 d INNER JOIN %2 z "
                          "ON d.AppCode = z.ApplicationCode WHERE d.AppCode = ? ORDER BY DescOfApplication, "
                          "AppDefaultType")
        .arg(table(QStringLiteral("qsysDefaultsMain")), table(QStringLiteral("zstblAddToSQL")));
}

// The columns must not be empty, or the SET list is blank and the statement invalid. Two columns
// give three marks, AltRef's last.
QString RegistrationQueries::updateByKey(const QString& tableName, const QStringList& columns) const
{
    QStringList assignments;
    for (const QString& column : columns)
        assignments << m_dialect.quoteIdentifier(column) + QStringLiteral(" = ?");
    // One arg call fills both places, so a %1 inside a name is not replaced in turn.
    return QStringLiteral("UPDATE %1 SET %2 WHERE AltRef = ?")
        .arg(table(tableName), assignments.join(QStringLiteral(", ")));
}

QString RegistrationQueries::check(const QString& tableName) const
{
    return QStringLiteral("SELECT 1 FROM %1 WHERE AltRef = ?").arg(table(tableName));
}

QString RegistrationQueries::link() const
{
    // AltRef2 is bound before AltRef1, the column linked() searches by.
    return m_dialect.insert(table(QStringLiteral("AssociatedApps")),
                            {QStringLiteral("DescriptionOfLink"), QStringLiteral("AltRef2"),
                             QStringLiteral("AvailOnSystem"), QStringLiteral("AltRef1"),
                             QStringLiteral("ApplicationCode1")});
}

QString RegistrationQueries::linked() const
{
    return QStringLiteral("SELECT 1 FROM %1 WHERE AltRef1 = ?").arg(table(QStringLiteral("AssociatedApps")));
}

QString RegistrationQueries::deleteRecord(const QString& tableName) const
{
    // The record's row in AssociatedApps is not touched.
    return QStringLiteral("DELETE FROM %1 WHERE AltRef = ?").arg(table(tableName));
}

} // namespace listener
