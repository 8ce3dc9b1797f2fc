/*
 * Checks how connection strings are read, written back, masked for display and turned into what a
 * Qt SQL driver is given. ConnectionString::parse turns text into entries, which are looked up by
 * key, written again by toString or toOdbcString, or passed to ConnectionTarget::resolve.
 * ConnectionString::mask goes from text to text. The tests open no database and share no state;
 * those for targets fix the environment variables that the result depends on.
 */
#include "platform/ado/ConnectionString.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionTarget.h"

#include "AdoTestDatabase.h"
#include "tests/fixtures/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace ado;
using namespace Qt::StringLiterals;
using quorvane::test::errorDescriptionOf;
using quorvane::test::errorOf;

TEST(ConnectionStringTest, ParsesKeysWithoutCaseAndQuotedValues)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    // Inside quotes or braces a doubled closing character stands for one, so }}z} ends the value
    // with }z. White space around an unquoted value is dropped, and an empty entry, as after ;;,
    // is passed over.
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.db", "data source", "/tmp/a.db"},
        {"  DATA SOURCE = spaced value ; x=1", "Data Source", "spaced value"},
        {"Password=\"a;b\";User ID=sa", "password", "a;b"},
        {"Password='it''s';", "Password", "it's"},
        {"Password=\"say \"\"hi\"\"\"", "Password", "say \"hi\""},
        {"Extended Properties={DSN=x;PWD=y}}z}", "Extended Properties", "DSN=x;PWD=y}z"},
        {"a=1;A=2", "a", "2"}, // the last of a repeated key counts
        {"Initial Catalog=", "Initial Catalog", ""},
        {"Data Source=C:\\Data\\app.sqlite3;;", "Data Source", "C:\\Data\\app.sqlite3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const auto cs = ConnectionString::parse(QString::fromUtf8(k.text));
        EXPECT_EQ(cs.value(QString::fromUtf8(k.key)), QString::fromUtf8(k.value));
        // Written back and read again, every value survives.
        const auto again = ConnectionString::parse(cs.toString());
        // Entries are compared and not the text, because details such as the spaces around a key
        // are not kept.
        EXPECT_EQ(again.entries(), cs.entries());
    }
}

TEST(ConnectionStringTest, RefusesMalformedText)
{
    // In turn: no equals sign, a quote left open, an empty key, text after the closing quote, and
    // a bad entry that a good one follows.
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
    // Text that cannot be parsed does not show where a password ends, so all of it is hidden.
    EXPECT_EQ(ConnectionString::mask(QStringLiteral("Password=\"unterminated")), QStringLiteral("****"));
}

TEST(ConnectionStringTest, MasksEveryKeyNamingAPassword)
{
    for (const char* key : {"Password", "PWD", "pwd", "Database Password", "Jet OLEDB:Database Password",
                            "Jet OLEDB:New Database PASSWORD", "OldPwd"}) {
        SCOPED_TRACE(key);
        const QString masked =
            ConnectionString::mask(QStringLiteral("User ID=sa;%1=s3cret;Mode=Read").arg(QLatin1String(key)));
        // The key keeps its spelling and the other entries their place. Each entry is written with
        // a semicolon after it, which is why the result ends in one although the input did not.
        EXPECT_EQ(masked, QStringLiteral("User ID=sa;%1=****;Mode=Read;").arg(QLatin1String(key)));
    }
    // Passphrase Hint begins much like a password key but contains neither "password" nor "pwd".
    for (const char* key : {"User ID", "Passphrase Hint", "Data Source"})
        EXPECT_FALSE(ConnectionString::isSecretKey(QLatin1String(key))) << key;
}

// A connection string inside a value is masked where it stands, without being quoted again at
// every level, so the masked text stays within a few times the length of the original.
TEST(ConnectionStringTest, MaskingNestedValuesStaysSmall)
{
    // Each level inside braces: a doubled closing brace stands for one.
    const auto inBraces = [](const QString& inner) {
        // Works on a copy, since replace changes the string it is called on.
        return u'{' + QString(inner).replace(u'}', QStringLiteral("}}")) + u'}';
    };
    // Three levels down a value is masked entry by entry; one level deeper it is hidden whole.
    for (const int wraps : {2, 3}) {
        SCOPED_TRACE(wraps);
        QString nested = QStringLiteral("PWD=deep;Keep='it''s \"so\"'");
        // Each turn puts the text so far inside another value and adds a password beside it. With
        // two turns and the outer string, PWD=deep lies three levels down; with three turns, four.
        for (int level = 0; level < wraps; ++level)
            nested = QStringLiteral("Extended Properties=") + inBraces(nested) + QStringLiteral(";PWD=p%1").arg(level);
        const QString masked =
            ConnectionString::mask(QStringLiteral("Provider=MSDASQL;Extended Properties=") + inBraces(nested));
        for (const char* secret : {"deep", "p0", "p1", "p2"})
            EXPECT_FALSE(masked.contains(QLatin1String(secret))) << secret << " in " << masked.toStdString();
        // At three levels the inner quotes around so appear doubled just once, not once more for
        // every level. At four levels the text is gone, as the value holding it is replaced whole.
        EXPECT_EQ(masked.contains(QLatin1String("Keep='it''s \"\"so\"\"'")), wraps == 2) << masked.toStdString();
    }

    const QString shallow =
        ConnectionString::mask(QStringLiteral("A=\"B='C={PWD=x;Keep=it''s};Pwd=y';D=1\";Password=z"));
    // Each level keeps the quotes it came with: double for A, single for B, braces for C. Only the
    // outermost text gains a closing semicolon.
    EXPECT_EQ(shallow, QStringLiteral("A=\"B='C={PWD=****;Keep=it''s};Pwd=****';D=1\";Password=****;"));

    // Values inside values, each written with the quotes it needs.
    QString quoted = QStringLiteral("PWD=x;y='\"'");
    // Ten rounds of quoting text that is already quoted, using the class's own writer, so the
    // quotes that must be doubled pile up.
    for (int level = 0; level < 10; ++level) {
        ConnectionString outer;
        outer.set(QStringLiteral("k"), quoted);
        outer.set(QStringLiteral("Password"), QStringLiteral("p"));
        quoted = outer.toString();
    }
    for (const QString& text : {QStringLiteral("k=").repeated(24) + u'v', QStringLiteral("k=").repeated(5000) + u'v',
                                quoted, QStringLiteral("pwd=;").repeated(1000)}) {
        const QString result = ConnectionString::mask(text);
        // The fixed 16 leaves room for short texts. For 24 nested keys the input has 49 characters
        // and the limit is 163; for a thousand empty passwords, a mask on each gives 9000 against
        // 15016.
        EXPECT_LE(result.size(), 3 * text.size() + 16) << text.left(40).toStdString();
    }
}

// A nested value written without quotes stays so when masked, whatever character it starts with
// after white space that the parser trims from it (a form feed, a vertical tab, a no-break space).
TEST(ConnectionStringTest, AnUnquotedNestedValueIsNotQuotedWhenMasked)
{
    for (const QString& space : {u"\x0c"_s, u"\x0b"_s, u"\u00a0"_s}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(space.front().unicode()));
        const QString text = u"Provider=MSDASQL;Extended Properties='DSN=x;Opt="_s + space + u"\"PWD=secret1'"_s;
        const QString masked = ConnectionString::mask(text);
        EXPECT_EQ(masked, u"Provider=MSDASQL;Extended Properties='DSN=x;Opt="_s + space + u"\"PWD=****';"_s);
        // Masking what is already masked changes nothing, so text that passes through twice stays
        // readable.
        EXPECT_EQ(ConnectionString::mask(masked), masked);
    }
}

// Unquoted values lose the white space at their ends when read, of every kind, so a value
// that has such a character at an end is written in quotes and reads back the same.
TEST(ConnectionStringTest, EveryValueSurvivesBeingWrittenAndReadAgain)
{
    const QString ends[] = {u"\x0b"_s,   u"\x0c"_s, u"\u00a0"_s, u"\u2003"_s, u"\u3000"_s,
                            u"\u2028"_s, u"\x85"_s, u" "_s,      u"\t"_s};
    for (const QString& end : ends) {
        // The character after the text, before it, alone, and in front of both kinds of quote,
        // where neither kind can enclose the value without doubling.
        for (const QString& value : {u"pw"_s + end, end + u"pw"_s, end, end + u"'\""_s}) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << int(end.front().unicode()));
            ConnectionString cs;
            cs.set(QStringLiteral("Password"), value);
            cs.set(QStringLiteral("k"), value);
            const auto again = ConnectionString::parse(cs.toString());
            EXPECT_EQ(again.entries(), cs.entries());
            // The ODBC form may quote differently, but parse must read it back to the same
            // entries.
            EXPECT_EQ(ConnectionString::parse(again.toOdbcString()).entries(), cs.entries());
        }
    }
    // White space inside quotes belongs to the value, unlike the spaces trimmed from an unquoted
    // one.
    const auto quoted = ConnectionString::parse(u"k=\"a\x0b\";Password=\"pw\u00a0\""_s);
    EXPECT_EQ(quoted.value(QStringLiteral("k")), u"a\x0b"_s);
    EXPECT_EQ(ConnectionString::parse(quoted.toString()).entries(), quoted.entries());
}

TEST(ConnectionTargetTest, SqlServerProvidersBecomeAnOdbcConnection)
{
    quorvane::test::ScopedEnv driver("QUORVANE_SQLSERVER_ODBC_DRIVER", "ODBC Driver 18 for SQL Server");
    // The names come with and without a version at the end; all must lead to the same target.
    for (const char* provider : {"SQLOLEDB.1", "SQLNCLI11", "MSOLEDBSQL"}) {
        SCOPED_TRACE(provider);
        const auto target = ConnectionTarget::resolve(ConnectionString::parse(
            QStringLiteral("Provider=%1;Data Source=db01\\LIVE;Initial Catalog=Quorvane;User ID=app;Password=\"p;w\"")
                .arg(QString::fromLatin1(provider))));
        EXPECT_EQ(target.driverName, QStringLiteral("QODBC"));
        // Data Source, Initial Catalog, User ID and Password become Server, Database, UID and PWD.
        // The password goes into braces because its semicolon would otherwise end the entry.
        EXPECT_EQ(target.databaseName,
                  QStringLiteral("Driver={ODBC Driver 18 for SQL Server};Server=db01\\LIVE;"
                                 "Database=Quorvane;UID=app;PWD={p;w};"));
        // Kept apart as the plain value, without the braces.
        EXPECT_EQ(target.password, QStringLiteral("p;w"));
    }
}

TEST(ConnectionTargetTest, OtherProvidersAndTheirRefusals)
{
    // An empty value counts as no override, so the FreeTDS default below is what gets tested,
    // whatever the machine has set.
    quorvane::test::ScopedEnv noDriverOverride("QUORVANE_SQLSERVER_ODBC_DRIVER", "");
    // Points Kerberos at a ticket cache that does not exist, so a ticket held by whoever runs the
    // tests cannot change the last check.
    quorvane::test::ScopedEnv noTicket("KRB5CCNAME", "FILE:/nonexistent/krb5cc");
    auto resolve = [](const char* text) {
        return ConnectionTarget::resolve(ConnectionString::parse(QString::fromUtf8(text)));
    };

    // ODBC keys pass through in their order and only Provider is left out. A string without a
    // Provider, as in the next check, is taken as ODBC too.
    EXPECT_EQ(resolve("Provider=MSDASQL;DSN=Live;UID=u;PWD=p").databaseName, QStringLiteral("DSN=Live;UID=u;PWD=p;"));
    EXPECT_EQ(resolve("Driver={SQLite3};Database=/x.db").databaseName,
              QStringLiteral("Driver={SQLite3};Database=/x.db;"));
    EXPECT_EQ(resolve("Provider=SQLOLEDB;Data Source=s").databaseName.section(u';', 0, 0),
              QStringLiteral("Driver={FreeTDS}"));
    const auto sqlite = resolve("Provider=SQLite;Data Source=/data/app.sqlite3;Roles=public");
    EXPECT_EQ(sqlite.driverName, QStringLiteral("QSQLITE"));
    EXPECT_EQ(sqlite.roles, QStringList{QStringLiteral("public")});

    EXPECT_EQ(errorOf([&] { resolve("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"); }), 3706);
    // SQLite needs a Data Source, and MSDASQL a DSN or a Driver; without them resolve fails before
    // anything is opened.
    EXPECT_EQ(errorOf([&] { resolve("Provider=SQLite"); }), err::Unspecified);
    EXPECT_EQ(errorOf([&] { resolve("Provider=MSDASQL;UID=u"); }), err::Unspecified);
    // The description is checked and not the number, since it has to tell the user that Kerberos
    // is what Integrated Security lacks.
    EXPECT_TRUE(errorDescriptionOf([&] {
                    resolve("Provider=SQLOLEDB;Data Source=s;Integrated Security=SSPI");
                }).contains(QLatin1String("Kerberos")));
}
