#pragma once
#include "platform/ado/Session.h"

#include <QHash>
#include <QSqlDatabase>

#include <memory>

class QSqlError;
class QSqlQuery;

namespace ado {

// A session through QtSql's ODBC driver, with a QtSql connection name of its own and prepared
// statements kept for reuse. The server's dialect follows the product the driver reports: SQL
// Server in deployments, SQLite through the SQLite ODBC driver in the tests, which then also
// gets the catalogue that the system's statements expect of SQL Server.
class OdbcSession final : public Session {
public:
    OdbcSession(const ConnectionTarget& target, int32_t commandTimeout);
    ~OdbcSession() override;

    void setCommandTimeout(int32_t seconds) override;
    QVariant bindValue(const vb::Variant& value) const override;
    QVariant forColumn(const QVariant& bound, const FieldType& columnType) const override;
    std::vector<SourceColumn> describeSource(const QString& sql) override;
    bool readyForReuse() override;
    std::vector<SchemaColumn> columns(const QString& catalog, const QString& owner, const QString& table,
                                      const QString& column) override;
    QStringList primaryKey(const QString& owner, const QString& table) override;

protected:
    void resetSettings() override;
    std::optional<int64_t> schemaVersion() override;
    ResultSet execute(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId) override;
    ResultSet execute(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    // A statement kept prepared.
    struct Prepared {
        std::shared_ptr<QSqlQuery> query;
    };

    Prepared& prepared(const QString& sql);
    vb::Error failure(const QSqlQuery& query) const;
    vb::Error failure(const QSqlError& error) const;
    void completeSqliteDescriptions(std::vector<FieldInfo>& fields);
    void createSqliteCatalogue();
    std::vector<std::vector<QVariant>> queryOnce(const QString& sql, const std::vector<QVariant>& values);

    QString m_name;
    QSqlDatabase m_db;
    int32_t m_commandTimeout = 30;
    QHash<QString, Prepared> m_statements;
    QHash<QString, std::vector<SourceColumn>> m_sources;
    // SQLite through ODBC: whether the catalogue views were made over the database's own grants.
    bool m_definesGrants = false;
    bool definesGrants();
};

} // namespace ado
