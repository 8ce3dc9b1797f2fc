#pragma once
#include "platform/ado/FieldInfo.h"
#include "platform/ado/SchemaColumn.h"

#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace ado {

// What QtSql does not say about an ODBC connection, read through the ODBC handles the QODBC
// driver exposes.
namespace OdbcNative {

// The server's product name (SQL_DBMS_NAME): "Microsoft SQL Server", "SQLite", …
QString dbmsName(const QSqlDatabase& db);

// The SQLSTATE of the last failure on the query's statement, or an empty text.
QString sqlState(const QSqlQuery& query);

// The columns of an executed statement: SQL type, the server's type name, size, digits,
// nullability and base table and column.
std::vector<FieldInfo> describe(const QSqlQuery& query);

// SQLColumns with the restrictions as exact names: the driver's pattern characters in them
// (_ and %) are escaped. An empty restriction restricts nothing.
std::vector<SchemaColumn> columns(const QSqlDatabase& db, const QString& catalog, const QString& owner,
                                  const QString& table, const QString& column);

// SQLPrimaryKeys: the key's columns in key order.
QStringList primaryKey(const QSqlDatabase& db, const QString& catalog, const QString& owner, const QString& table);

// The number of ? marks of a prepared statement, or -1 when the driver does not say.
int parameterCount(const QSqlQuery& query);

// Sets the statement's time-out in seconds (0: none) before it runs.
void setQueryTimeout(const QSqlQuery& query, int seconds);

} // namespace OdbcNative

} // namespace ado
