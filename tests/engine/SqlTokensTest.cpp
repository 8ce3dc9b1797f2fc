#include "defaults/engine/SqlTokens.h"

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
        const auto ready = SubstituteSqlTokens(QString::fromLatin1(c.statement), record);
        EXPECT_EQ(ready.sql, QString::fromLatin1(c.sql)) << c.statement;
        QStringList bound;
        for (const vb::Variant& value : ready.parameters)
            bound << vb::CStr(value);
        EXPECT_EQ(bound, c.parameters) << c.statement;
    }
}

} // namespace
