#include "defaults/engine/CreationQueries.h"

#include "platform/ado/Dialect.h"

namespace defaults {

CreationQueries::CreationQueries(const ado::Dialect& dialect, const QString& owner) : m_dialect(dialect), m_owner(owner)
{
}

QString CreationQueries::table(const QString& name) const
{
    return m_dialect.qualify(m_owner, name);
}

QString CreationQueries::configuration() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE AppCode = ? AND AppDefaultType = ?")
        .arg(table(QStringLiteral("qsysDefaultsMain")));
}

QString CreationQueries::recordTypes() const
{
    return QStringLiteral("SELECT AppDefaultType FROM %1 WHERE AppCode = ? GROUP BY AppDefaultType")
        .arg(table(QStringLiteral("qsysDefaultsMain")));
}

QString CreationQueries::insertGrants() const
{
    // The server's own catalogue, never owner-qualified.
    return QStringLiteral("SELECT COUNT(*) FROM sysprotects INNER JOIN sysobjects ON sysobjects.id = sysprotects.id "
                          "WHERE sysobjects.name = ? AND sysprotects.action = ?");
}

QString CreationQueries::ownerOrAdministrator() const
{
    return QStringLiteral("select is_member('db_owner') + IS_SRVROLEMEMBER('sysadmin')");
}

QString CreationQueries::drawSequenceNumber() const
{
    return m_dialect.drawNextNumber(m_owner, QStringLiteral("qsysSequences"), QStringLiteral("CurrentValue"),
                                    QStringLiteral("StepInterval"), QStringLiteral("SequenceName"));
}

QString CreationQueries::keyColumn() const
{
    return QStringLiteral("SELECT UniqueIdentifier FROM %1 WHERE ApplicationCode = ?")
        .arg(table(QStringLiteral("zstblAddToSQL")));
}

QString CreationQueries::insertRecord(const QString& tableName, const QStringList& columns) const
{
    return m_dialect.insert(table(tableName), columns);
}

QString CreationQueries::applicationRow() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE ApplicationCode = ?").arg(table(QStringLiteral("zstblAddToSQL")));
}

QString CreationQueries::sourceRecord(const QString& tableName) const
{
    return QStringLiteral("SELECT * FROM %1 WHERE AppCode = ? AND AltRef = ?").arg(table(tableName));
}

QString CreationQueries::differingDefaults() const
{
    const QString defaults = m_dialect.qualify(QString(), QStringLiteral("qsysDefaultsMain"));
    return QStringLiteral("SELECT DefSource.AppCode AS SAppCode, DefSource.AppDefaultType AS SAppDefaultType, "
                          "DefSource.FieldName AS SFieldName, DefSource.TableName AS STableName, "
                          "DefSource.DefaultValue AS SDefaultValue, DefDest.AppCode AS DAppCode, "
                          "DefDest.AppDefaultType AS DAppDefaultType, DefDest.FieldName AS DFieldName, "
                          "DefDest.TableName AS DTableName, DefDest.DefaultValue AS DDefaultValue "
                          "FROM %1 AS DefSource LEFT JOIN %1 AS DefDest ON DefSource.FieldName = DefDest.FieldName "
                          "WHERE DefSource.AppDefaultType = ? AND DefDest.AppDefaultType = ? AND DefSource.AppCode = ? "
                          "AND DefDest.AppCode = ? AND (DefSource.DefaultValue <> DefDest.DefaultValue "
                          "OR DefSource.DefaultType <> DefDest.DefaultType) AND DefDest.DefaultType = ?")
        .arg(defaults);
}

QString CreationQueries::destinationComposites() const
{
    return QStringLiteral("SELECT AppCode AS DAppCode, AppDefaultType AS DAppDefaultType, FieldName AS DFieldName, "
                          "TableName AS DTableName, DefaultValue AS DDefaultValue FROM %1 AS DefDest "
                          "WHERE AppDefaultType = ? AND AppCode = ? AND DefaultType = ?")
        .arg(table(QStringLiteral("qsysDefaultsMain")));
}

QString CreationQueries::relink(int side) const
{
    return QStringLiteral(
               "UPDATE %1 SET ApplicationCode%2 = ?, AltRef%2 = ? WHERE ApplicationCode%2 = ? AND AltRef%2 = ?")
        .arg(table(QStringLiteral("AssociatedApps")))
        .arg(side);
}

} // namespace defaults
