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

} // namespace defaults
