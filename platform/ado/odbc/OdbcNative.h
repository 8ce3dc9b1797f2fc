#pragma once
#include "platform/ado/FieldInfo.h"
#include "platform/ado/SchemaColumn.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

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

// Values bound to a prepared statement's ? marks, and the storage they point into, which must
// outlive the statement's run.
class BoundParameters {
public:
    BoundParameters();
    ~BoundParameters();
    BoundParameters(const BoundParameters&) = delete;
    BoundParameters& operator=(const BoundParameters&) = delete;

private:
    friend bool bindParameters(const QSqlQuery&, const std::vector<QVariant>&, BoundParameters&);
    struct Value;
    std::vector<std::unique_ptr<Value>> m_values;
};

// Text for a varchar column, as a bound value: sent as wide text and declared varchar.
struct VarcharText {
    QString text;
};

// Binds the values to the statement's ? marks in order, replacing what an earlier run bound.
// Text binds as wide varying text (VarcharText as varchar) declared 4,000 characters long, and
// as unlimited above that (nvarchar(max)), never as long text, which a server compares with
// nothing. Dates bind as date-times, binary values as binary (8,000 bytes or unlimited),
// numbers by their kind. A Null binds as the type its QVariant carries (a null QVariant of
// QByteArray binds a binary Null), an invalid QVariant as a varchar Null.
// False when the driver refuses a binding.
bool bindParameters(const QSqlQuery& query, const std::vector<QVariant>& values, BoundParameters& storage);

// Sets the statement's time-out in seconds (0: none) before it runs.
void setQueryTimeout(const QSqlQuery& query, int seconds);

} // namespace OdbcNative

} // namespace ado
