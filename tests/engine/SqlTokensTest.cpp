#include "defaults/engine/SqlTokens.h"

#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using defaults::SubstituteSqlTokens;
using defaults::WorkingRecord;

TEST(SqlTokensTest, ValuesGoIntoLiteralsQuotedAndElsewhereAsParameters)
{
    WorkingRecord record;
    for (const char* name : {"Ref", "Qty", "Note", "Unset"})
        record.append(QString::fromLatin1(name));
    record.setValue(QStringLiteral("Ref"), QStringLiteral("O'Neil"));
    record.setValue(QStringLiteral("Qty"), QStringLiteral("3; DROP TABLE x"));
    record.setValue(QStringLiteral("Note"), QStringLiteral("@Ref@"));

    struct Case {
        const char* statement;
        const char* sql;
        QStringList parameters;
    };
    const Case cases[] = {
        {"SELECT 1 WHERE Ref = '@Ref@'", "SELECT 1 WHERE Ref = 'O''Neil'", {}},
        {"SELECT @qty@ * 2", "SELECT ? * 2", {"3; DROP TABLE x"}},
        {"SELECT '@Ref@-@Qty@', @Ref@", "SELECT 'O''Neil-3; DROP TABLE x', ?", {"O'Neil"}},
        {"SELECT 'it''s @Ref@'", "SELECT 'it''s O''Neil'", {}},
        {"SELECT @Unset@, '@Nobody@'", "SELECT @Unset@, '@Nobody@'", {}},
        {"SELECT @Note@", "SELECT ?", {"@Ref@"}}, // a value is never searched for tokens
        {"SELECT [@Ref@], \"@Ref@\" -- @Ref@\n, /* '@Ref@ */ @Ref@",
         "SELECT [@Ref@], \"@Ref@\" -- @Ref@\n, /* '@Ref@ */ ?",
         {"O'Neil"}},
        {"SELECT [a]]'b] + @Qty@", "SELECT [a]]'b] + ?", {"3; DROP TABLE x"}},
        {"DECLARE @@x @Ref@@", "DECLARE @@x ?@", {"O'Neil"}},
    };
    for (const Case& c : cases) {
        const auto ready = SubstituteSqlTokens(QString::fromLatin1(c.statement), record, ado::Dialect::sqlServer());
        EXPECT_EQ(ready.sql, QString::fromLatin1(c.sql)) << c.statement;
        QStringList bound;
        for (const vb::Variant& value : ready.parameters)
            bound << vb::CStr(value);
        EXPECT_EQ(bound, c.parameters) << c.statement;
    }
}

// A token is code, literal or comment as the server reads the statement: SQL Server nests block
// comments, SQLite ends one at the first "*/". Read the other way, the value below would land
// outside both a literal and a parameter, as code.
TEST(SqlTokensTest, CommentsFollowTheServersRules)
{
    WorkingRecord record;
    record.append(QStringLiteral("F"));
    record.setValue(QStringLiteral("F"), QStringLiteral("1 OR 1=1"));

    struct Case {
        const ado::Dialect& dialect;
        const char* statement;
        const char* sql;
        QStringList parameters;
    };
    const Case cases[] = {
        {ado::Dialect::sqlServer(), "SELECT /* /* */ ' */ @F@ -- '", "SELECT /* /* */ ' */ ? -- '", {"1 OR 1=1"}},
        {ado::Dialect::sqlite(), "SELECT /* /* */ ' */ @F@ -- '", "SELECT /* /* */ ' */ 1 OR 1=1 -- '", {}},
        {ado::Dialect::sqlServer(),
         "/* a /* b /* @F@ */ @F@ */ @F@ */ @F@",
         "/* a /* b /* @F@ */ @F@ */ @F@ */ ?",
         {"1 OR 1=1"}},
        {ado::Dialect::sqlite(), "/* a /* @F@ */ @F@ */", "/* a /* @F@ */ ? */", {"1 OR 1=1"}},
        // "/*/" opens a comment without closing it; an unclosed comment runs to the end.
        {ado::Dialect::sqlServer(), "SELECT /*/ @F@ */ @F@", "SELECT /*/ @F@ */ ?", {"1 OR 1=1"}},
        {ado::Dialect::sqlServer(), "SELECT /* /* */ @F@", "SELECT /* /* */ @F@", {}},
        {ado::Dialect::sqlite(), "SELECT /* /* */ @F@", "SELECT /* /* */ ?", {"1 OR 1=1"}},
        // A lone carriage return ends a line comment on SQL Server; on SQLite only a line feed.
        {ado::Dialect::sqlServer(), "SELECT 1 -- @F@\r+ @F@", "SELECT 1 -- @F@\r+ ?", {"1 OR 1=1"}},
        {ado::Dialect::sqlite(), "SELECT 1 -- @F@\r+ @F@", "SELECT 1 -- @F@\r+ @F@", {}},
        // SQLite names a column in back quotes as well.
        {ado::Dialect::sqlite(), "SELECT `@F@`, @F@", "SELECT `@F@`, ?", {"1 OR 1=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect.name().toStdString() + ": " + c.statement);
        const auto ready = SubstituteSqlTokens(QString::fromLatin1(c.statement), record, c.dialect);
        EXPECT_EQ(ready.sql, QString::fromLatin1(c.sql));
        QStringList bound;
        for (const vb::Variant& value : ready.parameters)
            bound << vb::CStr(value);
        EXPECT_EQ(bound, c.parameters);
    }
}

// A value that reads as a number is bound as one, as the pasted text was a number; anything
// else, number-like or not, is bound as text.
TEST(SqlTokensTest, NumbersAreBoundAsNumbers)
{
    using Kind = vb::Variant::Kind;
    struct Case {
        const char* value;
        Kind kind;
        const char* text; // CStr of the bound value
    };
    const Case cases[] = {
        {"2", Kind::Long, "2"},
        {" -7 ", Kind::Long, "-7"},
        {"+4", Kind::Long, "4"},
        {"007", Kind::Long, "7"},
        {"2.5", Kind::Double, "2.5"},
        {".5", Kind::Double, "0.5"},
        {"1e3", Kind::Double, "1000"},
        {"3000000000", Kind::Double, "3000000000"},
        {"", Kind::String, ""},
        {"12abc", Kind::String, "12abc"},
        {"1,5", Kind::String, "1,5"},
        {"0x1F", Kind::String, "0x1F"},
        {"3; DROP TABLE x", Kind::String, "3; DROP TABLE x"},
        {"1e999", Kind::String, "1e999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WorkingRecord record;
        record.append(QStringLiteral("F"));
        record.setValue(QStringLiteral("F"), QString::fromLatin1(c.value));
        const auto ready = SubstituteSqlTokens(QStringLiteral("SELECT @F@, '@F@'"), record, ado::Dialect::sqlServer());
        EXPECT_EQ(ready.sql, QStringLiteral("SELECT ?, '") + QString::fromLatin1(c.value) + u'\'');
        ASSERT_EQ(ready.parameters.size(), 1u);
        EXPECT_EQ(ready.parameters[0].kind(), c.kind);
        EXPECT_EQ(vb::CStr(ready.parameters[0]), QString::fromLatin1(c.text));
    }
}

enum class Backend { Sqlite, Odbc };

// The statement's arithmetic on a real database, SQLite directly and through the SQLite ODBC
// driver: numbers add, whatever the server would make of two texts.
class SqlTokensBackendTest : public quorvane::test::IsolatedTest, public ::testing::WithParamInterface<Backend> {
protected:
    SqlTokensBackendTest()
    {
        const auto odbcDir = dir() / "odbc";
        std::filesystem::create_directories(odbcDir);
        std::ofstream(odbcDir / "odbcinst.ini")
            << "[Quorvane SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(odbcDir / "odbc.ini") << "";
        m_odbcIni = std::make_unique<quorvane::test::ScopedEnv>("ODBCSYSINI", odbcDir.string());
        quorvane::test::createDatabase(dir() / "app.sqlite3", true);
    }
    std::shared_ptr<ado::Connection> open() const
    {
        const QString file = QString::fromStdString((dir() / "app.sqlite3").string());
        auto c = ado::Connection::create();
        c->Open(GetParam() == Backend::Sqlite
                    ? QStringLiteral("Provider=SQLite;Data Source=%1;").arg(file)
                    : QStringLiteral("Provider=MSDASQL;Driver={Quorvane SQLite3};Database=%1;").arg(file));
        return c;
    }

private:
    std::unique_ptr<quorvane::test::ScopedEnv> m_odbcIni;
};

TEST_P(SqlTokensBackendTest, TokensThatReadAsNumbersAdd)
{
    struct Case {
        const char* a;
        const char* b;
        const char* sum;
    };
    const Case cases[] = {{"2", "3", "5"}, {"2.5", "0.25", "2.75"}, {"-2", "3", "1"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.a) + " + " + k.b);
        // A connection per case: the SQLite ODBC driver describes a kept statement's expression
        // columns by the values of its first run.
        auto c = open();
        WorkingRecord record;
        record.append(QStringLiteral("A"));
        record.append(QStringLiteral("B"));
        record.setValue(QStringLiteral("A"), QString::fromLatin1(k.a));
        record.setValue(QStringLiteral("B"), QString::fromLatin1(k.b));
        const auto ready = SubstituteSqlTokens(QStringLiteral("SELECT @A@ + @B@"), record, c->dialect());
        const auto rows = c->Execute(ready.sql, ready.parameters);
        ASSERT_FALSE(rows->Eof());
        EXPECT_EQ(vb::CStr(rows->Fields(0).Value()), QString::fromLatin1(k.sum));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlTokensBackendTest, ::testing::Values(Backend::Sqlite, Backend::Odbc),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param == Backend::Sqlite ? "Sqlite" : "Odbc");
                         });

} // namespace
