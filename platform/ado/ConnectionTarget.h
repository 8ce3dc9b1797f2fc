#pragma once
#include "platform/ado/ConnectionString.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ado {

// Where an ADO connection string leads: the QtSql driver and what it opens.
//   Provider=SQLite;Data Source=<file>        the embedded default (QSQLITE)
//   Provider=SQLOLEDB / SQLNCLI* / MSOLEDBSQL  SQL Server through ODBC, with the ODBC driver
//                                             named by sqlServerOdbcDriver()
//   Provider=MSDASQL (or none, as in ADO)      the ODBC keys (DSN=…, Driver=…) as they are
struct ConnectionTarget {
    enum class Backend { Sqlite, Odbc };

    Backend backend = Backend::Sqlite;
    QString driverName; // "QSQLITE" or "QODBC"
    QString databaseName; // the SQLite file, or the ODBC connection string
    QString password; // kept to blank it out of error texts; never shown
    // SQLite only: the roles the connection's user is taken to hold (Roles=a,b); without the
    // key the owner of the file holds every role.
    std::optional<QStringList> roles;

    // Raises 3706 for an unknown provider, 0x80004005 for a connection string that cannot be
    // used (no data source, integrated security without a Kerberos ticket).
    static ConnectionTarget resolve(const ConnectionString& connectionString);

    // Which backend a Provider value leads to, version suffixes ("SQLOLEDB.1") included: the
    // SQLite file, SQL Server, plain ODBC (MSDASQL or no provider at all), or none we know.
    enum class Provider { Sqlite, SqlServer, Odbc, Unknown };
    static Provider providerKind(const QString& provider);

    bool operator==(const ConnectionTarget&) const = default;

    // The ODBC driver for SQL Server: the environment variable QUORVANE_SQLSERVER_ODBC_DRIVER,
    // else the one set here, else "FreeTDS".
    static QString sqlServerOdbcDriver();
    static void setSqlServerOdbcDriver(const QString& driver);
};

} // namespace ado
