#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/ConnectionTarget.h"

#include "AdoTestDatabase.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::errorDescriptionOf;
using quorvane::test::errorOf;

TEST(ConnectionStringTest, ParsesKeysWithoutCaseAndQuotedValues)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.db", "data source", "/tmp/a.db"},
        {"  DATA SOURCE = spaced value ; x=1", "Data Source", "spaced value"},
        {"Password=\"a;b\";User ID=sa", "password", "a;b"},
        {"Password='it''s';", "Password", "it's"},
        {"Password=\"say \"\"hi\"\"\"", "Password", "say \"hi\""},
        {"Extended Properties={DSN=x;PWD=y}}z}", "Extended Properties", "DSN=x;PWD=y}z"},
        {"a=1;A=2", "a", "2"},  // the last of a repeated key counts
        {"Initial Catalog=", "Initial Catalog", ""},
        {"Data Source=C:\\Data\\app.sqlite3;;", "Data Source", "C:\\Data\\app.sqlite3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const auto cs = ConnectionString::parse(QString::fromUtf8(k.text));
        EXPECT_EQ(cs.value(QString::fromUtf8(k.key)), QString::fromUtf8(k.value));
        // Written back and read again, every value survives.
        const auto again = ConnectionString::parse(cs.toString());
        EXPECT_EQ(again.entries(), cs.entries());
    }
}

TEST(ConnectionStringTest, RefusesMalformedText)
{
    for (const char* text : {"Provider", "Password=\"open", "=value", "Password='x' trailing;", "a;b=1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf([&] { ConnectionString::parse(QString::fromUtf8(text)); }), err::Unspecified);
    }
}

TEST(ConnectionStringTest, MasksEveryPassword)
{
    const QString masked = ConnectionString::mask(
        QStringLiteral("Provider=SQLOLEDB;User ID=sa;Password=p1;Extended Properties=\"DSN=x;PWD=p2\""));
    EXPECT_FALSE(masked.contains(QLatin1String("p1")));
    EXPECT_FALSE(masked.contains(QLatin1String("p2")));
    EXPECT_TRUE(masked.contains(QLatin1String("User ID=sa")));
    EXPECT_EQ(ConnectionString::mask(QStringLiteral("Password=\"unterminated")), QStringLiteral("****"));
}

TEST(ConnectionTargetTest, SqlServerProvidersBecomeAnOdbcConnection)
{
    quorvane::test::ScopedEnv driver("QUORVANE_SQLSERVER_ODBC_DRIVER", "ODBC Driver 18 for SQL Server");
    for (const char* provider : {"SQLOLEDB.1", "SQLNCLI11", "MSOLEDBSQL"}) {
        SCOPED_TRACE(provider);
        const auto target = ConnectionTarget::resolve(ConnectionString::parse(
            QStringLiteral("Provider=%1;Data Source=db01\\LIVE;Initial Catalog=Quorvane;User ID=app;Password=\"p;w\"")
                .arg(QString::fromLatin1(provider))));
        EXPECT_EQ(target.driverName, QStringLiteral("QODBC"));
        EXPECT_EQ(target.databaseName, QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=db01\\LIVE;"
                                                      "Database=Quorvane;UID=app;PWD={p;w};"));
        EXPECT_EQ(target.password, QStringLiteral("p;w"));
    }
}

TEST(ConnectionTargetTest, OtherProvidersAndTheirRefusals)
{
    quorvane::test::ScopedEnv noDriverOverride("QUORVANE_SQLSERVER_ODBC_DRIVER", "");
    quorvane::test::ScopedEnv noTicket("KRB5CCNAME", "FILE:/nonexistent/krb5cc");
    auto resolve = [](const char* text) { return ConnectionTarget::resolve(ConnectionString::parse(QString::fromUtf8(text))); };

    EXPECT_EQ(resolve("Provider=MSDASQL;DSN=Live;UID=u;PWD=p").databaseName, QStringLiteral("DSN=Live;UID=u;PWD=p;"));
    EXPECT_EQ(resolve("Driver={SQLite3};Database=/x.db").databaseName, QStringLiteral("Driver={SQLite3};Database=/x.db;"));
    EXPECT_EQ(resolve("Provider=SQLOLEDB;Data Source=s").databaseName.section(u';', 0, 0), QStringLiteral("Driver={FreeTDS}"));
    const auto sqlite = resolve("Provider=SQLite;Data Source=/data/app.sqlite3;Roles=public");
    EXPECT_EQ(sqlite.driverName, QStringLiteral("QSQLITE"));
    EXPECT_EQ(sqlite.roles, QStringList{QStringLiteral("public")});

    EXPECT_EQ(errorOf([&] { resolve("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"); }), 3706);
    EXPECT_EQ(errorOf([&] { resolve("Provider=SQLite"); }), err::Unspecified);
    EXPECT_EQ(errorOf([&] { resolve("Provider=MSDASQL;UID=u"); }), err::Unspecified);
    EXPECT_TRUE(errorDescriptionOf([&] { resolve("Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI"); })
                    .contains(QLatin1String("Kerberos")));
}
