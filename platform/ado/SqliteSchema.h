#pragma once
#include "platform/ado/SchemaColumn.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace ado {

// The catalogue of a SQLite database read from SQLite itself (sqlite_master, table_info), on any
// connection to one: a session on SQLite's own handle, or one through the SQLite ODBC driver.
namespace SqliteSchema {

// Runs one query with its values and gives its rows.
using Query =
    std::function<std::vector<std::vector<QVariant>>(const QString& sql, const std::vector<QVariant>& values)>;

// The columns of one table (table_info), or of every table and view when `table` is empty.
std::vector<SchemaColumn> columns(const Query& query, const QString& table, const QString& column);

// The table's primary-key columns in key order.
QStringList primaryKey(const Query& query, const QString& table);

} // namespace SqliteSchema

} // namespace ado
