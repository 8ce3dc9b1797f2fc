#pragma once
#include "platform/ado/FieldInfo.h"
#include "platform/ado/SchemaColumn.h"

#include <QStringList>

#include <vector>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// What QtSql does not say about a SQLite connection, read from SQLite itself through the
// handles the QSQLITE driver exposes.
namespace SqliteNative {

sqlite3* handle(const QSqlDatabase& db);

// The columns of a prepared statement: declared types, origin tables and columns,
// nullability and primary-key membership from the table's definition.
std::vector<FieldInfo> describe(sqlite3_stmt* statement, sqlite3* db);

// The columns of one table (table_info), or of every table and view when `table` is empty.

// Works on any connection to a SQLite database, native or through ODBC.
std::vector<SchemaColumn> columns(const QSqlDatabase& db, const QString& table, const QString& column);

// The table's primary-key columns in key order.
QStringList primaryKey(const QSqlDatabase& db, const QString& table);

} // namespace SqliteNative

} // namespace ado
