#include "defaults/engine/SqlTokens.h"

#include "platform/ado/Dialect.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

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
        {"SELECT @Note@", "SELECT ?", {"@Ref@"}},   // a value is never searched for tokens
        {"SELECT [@Ref@], \"@Ref@\" -- @Ref@\n, /* '@Ref@ */ @Ref@",
         "SELECT [@Ref@], \"@Ref@\" -- @Ref@\n, /* '@Ref@ */ ?", {"O'Neil"}},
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
        {ado::Dialect::sqlServer(), "/* a /* b /* @F@ */ @F@ */ @F@ */ @F@", "/* a /* b /* @F@ */ @F@ */ @F@ */ ?",
         {"1 OR 1=1"}},
        {ado::Dialect::sqlite(), "/* a /* @F@ */ @F@ */", "/* a /* @F@ */ ? */", {"1 OR 1=1"}},
        // "/*/" opens a comment without closing it; an unclosed comment runs to the end.
        {ado::Dialect::sqlServer(), "SELECT /*/ @F@ */ @F@", "SELECT /*/ @F@ */ ?", {"1 OR 1=1"}},
        {ado::Dialect::sqlServer(), "SELECT /* /* */ @F@", "SELECT /* /* */ @F@", {}},
        {ado::Dialect::sqlite(), "SELECT /* /* */ @F@", "SELECT /* /* */ ?", {"1 OR 1=1"}},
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

} // namespace
