/*
 * Turns a parsed connection string into a Qt SQL driver name and the database name for it, which
 * is a file for SQLite and a whole ODBC string otherwise. resolve classifies the Provider entry
 * and hands the string to one of three builders. The SQL Server builder copies only the entries it
 * knows under their ODBC names, while the ODBC builder also passes on entries it does not know.
 * The SQL Server driver comes from the environment, a process-wide setting or a default, in that
 * order.
 */
#include "platform/ado/ConnectionTarget.h"

#include "platform/ado/AdoError.h"

#include <QFileInfo>

#include <unistd.h>

namespace ado {

namespace {

// Created on first use, so it can be set while other static objects are still being built. Access
// takes no lock: set it before other threads open connections.
QString& configuredDriver()
{
    static QString driver;
    return driver;
}

bool providerIs(const QString& provider, const char* name)
{
    // "SQLOLEDB.1", "MSDASQL.1": a version suffix names the same provider.
    const QString base = provider.section(u'.', 0, 0).trimmed();
    return base.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isSqlServerProvider(const QString& provider)
{
    const QString base = provider.section(u'.', 0, 0).trimmed();
    // SQLNCLI is matched by its beginning because its version digits follow without a dot; the
    // other two must equal the whole name before the first dot.
    return providerIs(provider, "SQLOLEDB") || providerIs(provider, "MSOLEDBSQL")
        || base.startsWith(QLatin1String("SQLNCLI"), Qt::CaseInsensitive);
}

// Anything else, an absent entry's empty text included, counts as false. "sspi" is the usual value
// of Integrated Security.
bool isTrue(const QString& value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1")
        || value.compare(QLatin1String("sspi"), Qt::CaseInsensitive) == 0;
}

// Integrated security reaches SQL Server from Linux only with a Kerberos ticket.
bool hasKerberosTicket()
{
    // When the variable is set it decides alone, and the default file is not tried. "FILE:/tmp/a"
    // and "/tmp/a" both check for /tmp/a. Only existence is tested, so an expired ticket also
    // passes here.
    const QString cache = qEnvironmentVariable("KRB5CCNAME");
    if (!cache.isEmpty()) {
        if (!cache.startsWith(QLatin1String("FILE:")) && cache.contains(u':'))
            return true; // a keyring or KCM cache: let the driver find out
        return QFileInfo::exists(cache.startsWith(QLatin1String("FILE:")) ? cache.mid(5) : cache);
    }
    // The usual cache file of the current user: user id 1000 gives /tmp/krb5cc_1000.
    return QFileInfo::exists(QStringLiteral("/tmp/krb5cc_%1").arg(getuid()));
}

ConnectionTarget sqlite(const ConnectionString& cs)
{
    ConnectionTarget target;
    target.backend = ConnectionTarget::Backend::Sqlite;
    target.driverName = QStringLiteral("QSQLITE");
    target.databaseName = cs.value(QStringLiteral("Data Source"));
    if (target.databaseName.isEmpty())
        raise(Raiser::Sqlite, err::Unspecified,
              QStringLiteral("The connection string names no Data Source (the database file)."));
    // The key's presence matters, not just its value: "Roles=" sets an empty list, while a string
    // without the key leaves roles at its default. "a, b,,c" gives a, b and c.
    if (cs.contains(QStringLiteral("Roles"))) {
        QStringList roles;
        for (const QString& role : cs.value(QStringLiteral("Roles")).split(u',', Qt::SkipEmptyParts))
            roles << role.trimmed();
        target.roles = roles;
    }
    return target;
}

ConnectionTarget sqlServer(const ConnectionString& cs)
{
    // Starts from an empty string, so an entry not copied below does not reach the driver.
    ConnectionString odbc;
    odbc.set(QStringLiteral("Driver"), ConnectionTarget::sqlServerOdbcDriver());
    odbc.set(QStringLiteral("Server"), cs.value(QStringLiteral("Data Source")));
    if (cs.contains(QStringLiteral("Initial Catalog")))
        odbc.set(QStringLiteral("Database"), cs.value(QStringLiteral("Initial Catalog")));
    ConnectionTarget target;
    // Integrated security takes precedence: a User ID or Password in the string is then left out,
    // and target.password keeps its default.
    if (isTrue(cs.value(QStringLiteral("Integrated Security")))
        || isTrue(cs.value(QStringLiteral("Trusted_Connection")))) {
        if (!hasKerberosTicket())
            raise(Raiser::Odbc, err::Unspecified,
                  QStringLiteral("Integrated Security needs a Kerberos ticket on this system and none was found. "
                                 "Obtain one (kinit) or give a User ID and Password."));
        odbc.set(QStringLiteral("Trusted_Connection"), QStringLiteral("Yes"));
    } else {
        odbc.set(QStringLiteral("UID"), cs.value(QStringLiteral("User ID")));
        // Kept on its own as well as inside databaseName; odbc() fills both in the same way.
        target.password = cs.value(QStringLiteral("Password"));
        odbc.set(QStringLiteral("PWD"), target.password);
    }
    if (cs.contains(QStringLiteral("Application Name")))
        odbc.set(QStringLiteral("APP"), cs.value(QStringLiteral("Application Name")));
    if (cs.contains(QStringLiteral("Workstation ID")))
        odbc.set(QStringLiteral("WSID"), cs.value(QStringLiteral("Workstation ID")));
    target.backend = ConnectionTarget::Backend::Odbc;
    target.driverName = QStringLiteral("QODBC");
    target.databaseName = odbc.toOdbcString();
    return target;
}

ConnectionTarget odbc(const ConnectionString& cs)
{
    // ADO's ODBC provider takes the ODBC string from Extended Properties when it is given, and
    // its own names for the common keys.
    ConnectionString odbc = cs.contains(QStringLiteral("Extended Properties"))
        ? ConnectionString::parse(cs.value(QStringLiteral("Extended Properties")))
        : ConnectionString();
    // These entries come after those of Extended Properties, and set replaces a key already there,
    // so the outer string wins. With "DSN=a;UID=x" inside and User ID=y outside, the result holds
    // DSN=a and UID=y.
    for (const auto& [key, value] : cs.entries()) {
        if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Extended Properties"), Qt::CaseInsensitive) == 0)
            continue;
        // The ADO and ODBC names of one setting end up under one key, so the later entry counts:
        // "User ID=a;UID=b" gives UID=b.
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            odbc.set(QStringLiteral("DSN"), value);
        else if (key.compare(QLatin1String("User ID"), Qt::CaseInsensitive) == 0)
            odbc.set(QStringLiteral("UID"), value);
        else if (key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            odbc.set(QStringLiteral("PWD"), value);
        else if (key.compare(QLatin1String("Initial Catalog"), Qt::CaseInsensitive) == 0)
            odbc.set(QStringLiteral("Database"), value);
        else
            odbc.set(key, value);
    }
    // Tested after the merge, so either string may name the source. The key's presence is enough,
    // even with an empty value.
    if (!odbc.contains(QStringLiteral("DSN")) && !odbc.contains(QStringLiteral("Driver"))
        && !odbc.contains(QStringLiteral("FILEDSN")))
        raise(Raiser::Odbc, err::Unspecified,
              QStringLiteral(
                  "[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified"));
    ConnectionTarget target;
    target.backend = ConnectionTarget::Backend::Odbc;
    target.driverName = QStringLiteral("QODBC");
    // Read back from the merged string, so it is the password that won, whichever string and key
    // it came from.
    target.password = odbc.value(QStringLiteral("PWD"));
    target.databaseName = odbc.toOdbcString();
    return target;
}

} // namespace

ConnectionTarget ConnectionTarget::resolve(const ConnectionString& cs)
{
    switch (providerKind(cs.value(QStringLiteral("Provider")))) {
    case Provider::Sqlite: return sqlite(cs);
    case Provider::SqlServer: return sqlServer(cs);
    case Provider::Odbc: return odbc(cs);
    case Provider::Unknown: break;
    }
    // Only an unknown provider gets here, as each builder returns a target or raises its own
    // error.
    raise(Raiser::Connection, 3706, QStringLiteral("Provider cannot be found. It may not be properly installed."));
}

ConnectionTarget::Provider ConnectionTarget::providerKind(const QString& text)
{
    const QString provider = text.trimmed();
    if (providerIs(provider, "SQLite") || providerIs(provider, "SQLite3"))
        return Provider::Sqlite;
    if (isSqlServerProvider(provider))
        return Provider::SqlServer;
    // ADO falls back to its ODBC provider when none is named, so a bare "DSN=name" works.
    if (provider.isEmpty() || providerIs(provider, "MSDASQL"))
        return Provider::Odbc;
    return Provider::Unknown;
}

QString ConnectionTarget::sqlServerOdbcDriver()
{
    // Read at each call, so a change applies to the next SQL Server target resolved.
    const QString fromEnvironment = qEnvironmentVariable("QUORVANE_SQLSERVER_ODBC_DRIVER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!configuredDriver().isEmpty())
        return configuredDriver();
    return QStringLiteral("FreeTDS");
}

void ConnectionTarget::setSqlServerOdbcDriver(const QString& driver)
{
    // Targets already resolved keep their driver. An empty text brings back the default, and the
    // environment variable still comes first.
    configuredDriver() = driver;
}

} // namespace ado
