#pragma once
#include "platform/ado/FieldInfo.h"
#include "platform/ado/SchemaColumn.h"

#include <QStringList>

#include <vector>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;

namespace ado {

// What QtSql does not say about a SQLite connection, read from SQLite itself through the
// handles the QSQLITE driver exposes.
namespace SqliteNative {

sqlite3* handle(const QSqlDatabase& db);

// The columns of an executed statement: declared types, origin tables and columns,
// nullability and primary-key membership from the table's definition.
std::vector<FieldInfo> describe(const QSqlQuery& query, sqlite3* db);

// The columns of one table (table_info), or of every table and view when `table` is empty.
// How often SQLite has prepared the statement again since it was first prepared; a change
// means its columns may have changed. -1 when the query has no statement.
int preparations(const QSqlQuery& query);

// Works on any connection to a SQLite database, native or through ODBC.
std::vector<SchemaColumn> columns(const QSqlDatabase& db, const QString& table, const QString& column);

// The table's primary-key columns in key order.
QStringList primaryKey(const QSqlDatabase& db, const QString& table);

} // namespace SqliteNative

} // namespace ado
