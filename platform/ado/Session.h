#pragma once
#include "platform/ado/ConnectionTarget.h"
#include "platform/ado/ResultSet.h"
#include "platform/ado/SchemaColumn.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace ado {

class Dialect;
class SqliteStatements;

// One open database session behind a Connection: its own QtSql connection name, the server's
// dialect, prepared statements kept for reuse, and the catalogue SQLite needs. QtSql opens the
// database; on a native SQLite session the statements then run on SQLite's own handle, while
// ODBC sessions run them through QtSql.
class Session {
public:
    // Opens; raises the provider's error when the database cannot be reached.
    Session(const ConnectionTarget& target, int32_t commandTimeout);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ConnectionTarget& target() const { return m_target; }
    const Dialect& dialect() const { return *m_dialect; }

    // Runs one statement with positional parameters and reads its whole result; the new row's
    // id is asked for only when wanted, as some drivers need a statement of their own for it.
    ResultSet run(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId = false);
    ResultSet run(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId);

    void begin();
    void commit();
    void rollback();

    void setCommandTimeout(int32_t seconds);

    // Catalogue reads; owner and catalogue restrictions are dropped where the server has none.
    std::vector<SchemaColumn> columns(const QString& catalog, const QString& owner, const QString& table,
                                      const QString& column);
    QStringList primaryKey(const QString& owner, const QString& table);

private:
    // A statement kept prepared, with the description of its result columns while SQLite has
    // not had to prepare it again (after a change of the schema).
    struct Prepared {
        std::shared_ptr<QSqlQuery> query;
        std::vector<FieldInfo> fields;
        int preparations = -1;
    };

    ResultSet runThroughQtSql(const QString& text, const std::vector<QVariant>& boundValues, bool wantInsertId);
    Prepared& prepared(const QString& sql);
    std::vector<FieldInfo> describe(Prepared& statement);
    vb::Error failure(const QSqlQuery& query) const;
    vb::Error failure(const QSqlError& error) const;
    void completeSqliteDescriptions(std::vector<FieldInfo>& fields);
    void applySqliteSettings();

    ConnectionTarget m_target;
    QString m_name;
    QSqlDatabase m_db;
    const Dialect* m_dialect = nullptr;
    int32_t m_commandTimeout = 30;
    QHash<QString, Prepared> m_statements;
    std::unique_ptr<SqliteStatements> m_native;
};

} // namespace ado
