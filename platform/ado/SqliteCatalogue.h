#pragma once
#include <QStringList>

#include <optional>

struct sqlite3;

namespace ado {

// What the system's statements expect of SQL Server's catalogue, provided on a SQLite
// connection:
//   sysobjects(id, name, type)          a temporary view over sqlite_master ('U' tables,
//                                       'V' views, 'TR' triggers), names compared without case
//   sysprotects(id, uid, action, protecttype)
//                                       the database's own table when it defines grants,
//                                       otherwise an empty temporary table
//   is_member(role), IS_SRVROLEMEMBER(role)
//                                       1 when the connection's user holds the role; the owner
//                                       of a SQLite file holds every role unless the connection
//                                       names its roles (Roles=…)
//   GETDATE(), ISNULL(a, b), LEN(s)     so that simple configured expressions run on both servers;
//                                       ISNULL is a keyword of SQLite's, so a call of it is
//                                       rewritten to SQLite's IFNULL before the statement runs
class SqliteCatalogue {
public:
    // The views and tables, as SQL that any connection to a SQLite database can run (also one
    // reached through ODBC).
    static QStringList viewStatements(bool databaseDefinesGrants);

    // The functions, registered on a native connection. Returns false when SQLite refuses.
    static bool registerFunctions(sqlite3* db, const std::optional<QStringList>& roles);

    // The statement with every call ISNULL( outside quotes and delimiters made IFNULL(.
    static QString rewriteFunctions(const QString& sql);

    // The text GETDATE() gives: local time "yyyy-mm-dd hh:mm:ss.fff", which the schema's date
    // checks accept.
    static QString currentDateText();
};

} // namespace ado
