// Texts written into date columns reach them as dates, read with this system's date reading, so
// that no server reads day and month in its own order; texts for other columns stay texts.
#include "AdoTestDatabase.h"

#include "platform/ado/ColumnValues.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"

#include <gtest/gtest.h>

#include <optional>

using namespace ado;
using namespace quorvane::test;

namespace {

class ColumnValuesTest : public AdoBackendTest { };

struct DateCase {
    const char* text;
    const char* stored; // as the column gives it back, through CStr; null: refused
};

// Day-first texts that a month-first reading would swap (05/03) or refuse (31/01), ISO texts
// with and without a time, and a text that is no date at all.
const DateCase dateCases[] = {
    {"31/01/2020", "31/01/2020"},
    {"05/03/2020", "05/03/2020"},
    {"05/03/2020 14:07:09", "05/03/2020 14:07:09"},
    {"2020-03-05", "05/03/2020"},
    {"2020-03-05T14:07:09", "05/03/2020 14:07:09"},
    {"not a date", nullptr},
};

// A table's column types are kept by the session, and read again once the schema changed, by
// another connection or by this one.
TEST_P(ColumnValuesTest, ColumnTypesFollowTheSchema)
{
    auto c = open();
    const QStringList columns{QStringLiteral("AltRef"), QStringLiteral("Noted")};
    auto types = ColumnValues::columnTypes(*c, QStringLiteral("dbo"), QStringLiteral("Applications"), columns);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_TRUE(types[0]);
    EXPECT_FALSE(types[1]);

    auto other = open();
    other->Execute(QStringLiteral("ALTER TABLE Applications ADD COLUMN Noted DATETIME"));
    types = ColumnValues::columnTypes(*c, QStringLiteral("dbo"), QStringLiteral("Applications"), columns);
    EXPECT_TRUE(types[1]);

    c->Execute(QStringLiteral("ALTER TABLE Applications ADD COLUMN Counted INTEGER"));
    EXPECT_TRUE(ColumnValues::columnTypes(*c, QStringLiteral("dbo"), QStringLiteral("Applications"),
                                          {QStringLiteral("Counted")})[0]);
}

// The types kept for a statement's columns follow a column that another connection gives
// another type (renamed away and added again), and a transaction's own changes of the schema;
// a transaction ended by a statement's text no longer keeps another connection's change out.
TEST_P(ColumnValuesTest, KeptColumnTypesFollowOtherConnectionsAndTheTransactionsOwnChanges)
{
    auto c = open();
    const QString owner = QStringLiteral("dbo");
    const QString table = QStringLiteral("Applications");
    const QStringList columns{QStringLiteral("AltRef"), QStringLiteral("DateReceived"), QStringLiteral("Noted")};
    // What each column is now: 'd' a date, 't' text, '-' not there.
    const auto kinds = [&] {
        std::string shown;
        for (const std::optional<FieldType>& type : ColumnValues::columnTypes(*c, owner, table, columns))
            shown += !type ? '-' : type->isDate() ? 'd' : type->isText() ? 't' : '?';
        return shown;
    };
    EXPECT_EQ(kinds(), "td-");
    EXPECT_EQ(kinds(), "td-");

    auto other = open();
    other->Execute(QStringLiteral("ALTER TABLE Applications RENAME COLUMN DateReceived TO DateReceivedBefore"));
    other->Execute(QStringLiteral("ALTER TABLE Applications ADD COLUMN DateReceived VARCHAR(20)"));
    EXPECT_EQ(kinds(), "tt-");
    // A text for it stays the text it was.
    const vb::Variant march(QStringLiteral("05/03/2020"));
    EXPECT_EQ(ColumnValues::forTable(*c, owner, table, {QStringLiteral("DateReceived")}, {march}).front(), march);

    c->BeginTrans();
    EXPECT_EQ(kinds(), "tt-");
    c->Execute(QStringLiteral("ALTER TABLE Applications ADD COLUMN Noted DATETIME"));
    EXPECT_EQ(kinds(), "ttd");
    c->RollbackTrans();
    EXPECT_EQ(kinds(), "tt-");

    if (GetParam() == Backend::Sqlite) {
        c->BeginTrans();
        EXPECT_EQ(kinds(), "tt-");
        c->Execute(QStringLiteral("COMMIT"));
        other->Execute(QStringLiteral("ALTER TABLE Applications ADD COLUMN Noted DATETIME"));
        EXPECT_EQ(kinds(), "ttd");
    }
}

TEST_P(ColumnValuesTest, AnInsertBindsTextsForDateColumnsAsDates)
{
    auto c = open();
    const QString table = c->dialect().qualify(QStringLiteral("dbo"), QStringLiteral("Applications"));
    const QStringList columns{QStringLiteral("AltRef"), QStringLiteral("DateReceived")};
    for (const DateCase& k : dateCases) {
        SCOPED_TRACE(k.text);
        // The same text as the key shows that a text column keeps it as written.
        const QString text = QString::fromLatin1(k.text);
        const std::vector<vb::Variant> typed = ColumnValues::forTable(
            *c, QStringLiteral("dbo"), QStringLiteral("Applications"), columns, {vb::Variant(text), vb::Variant(text)});
        EXPECT_EQ(typed[0], vb::Variant(text));
        const auto insert = [&] { c->Execute(c->dialect().insert(table, columns), typed); };
        if (!k.stored) {
            EXPECT_EQ(typed[1], vb::Variant(text));
            EXPECT_NE(errorOf(insert), 0);
            continue;
        }
        insert();
        auto row = c->Execute(QStringLiteral("SELECT AltRef, DateReceived FROM Applications WHERE AltRef = ?"), {text});
        ASSERT_FALSE(row->Eof());
        EXPECT_EQ(row->Fields(0).Value(), vb::Variant(text));
        EXPECT_EQ(vb::CStr(row->Fields(1).Value()), QString::fromLatin1(k.stored));
    }
}

TEST_P(ColumnValuesTest, ARecordsetWritesTextsForDateColumnsAsDates)
{
    auto c = open();
    for (const DateCase& k : dateCases) {
        SCOPED_TRACE(k.text);
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("SELECT * FROM Applications WHERE AltRef = ?"), c, adOpenKeyset, adLockOptimistic,
                 adCmdText, {QStringLiteral("FP/06/0041")});
        ASSERT_FALSE(rs->Eof());
        rs->Fields(QStringLiteral("DateValid")).setValue(QString::fromLatin1(k.text));
        if (!k.stored) {
            EXPECT_NE(errorOf([&] { rs->Update(); }), 0);
            continue;
        }
        rs->Update();
        auto check =
            c->openSibling()->Execute(QStringLiteral("SELECT DateValid FROM Applications WHERE AltRef = 'FP/06/0041'"));
        EXPECT_EQ(vb::CStr(check->Fields(0).Value()), QString::fromLatin1(k.stored));
    }
}

TEST(ColumnValuesTypesTest, OnlyTextsForDateColumnsChange)
{
    const FieldType date{adDBTimeStamp, 16, 23, 3};
    const FieldType text{adVarChar, 20, 255, 255};
    const vb::Variant march(QStringLiteral("05/03/2020"));
    EXPECT_EQ(ColumnValues::forColumn(march, date), vb::Variant(vb::Date::fromParts(2020, 3, 5, 0, 0, 0)));
    EXPECT_EQ(ColumnValues::forColumn(march, text), march);
    EXPECT_EQ(ColumnValues::forColumn(vb::Variant::null(), date), vb::Variant::null());
    EXPECT_EQ(ColumnValues::forColumn(vb::Variant(int32_t(7)), date), vb::Variant(int32_t(7)));
    EXPECT_EQ(ColumnValues::forColumn(vb::Variant(QStringLiteral("31/02/2020")), date),
              vb::Variant(QStringLiteral("31/02/2020")));
}

// A whole number written as text reaches an integer or yes/no column as a number, so every
// server stores it alike (a server that converts text to an integer refuses "12.0").
TEST(ColumnValuesTypesTest, WholeNumberTextsForIntegerAndFlagColumnsBecomeNumbers)
{
    const FieldType integer{adInteger, 4, 10, 255};
    const FieldType flag{adBoolean, 2, 255, 255};
    const FieldType text{adVarChar, 20, 255, 255};
    const struct {
        const char* given;
        std::optional<int32_t> bound; // nothing: stays text
    } cases[] = {
        {"12", 12},
        {"12.0", 12},
        {" -7 ", -7},
        {"1.2e1", 12},
        {"0.0", 0},
        {"-0", 0},
        {"0e99", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"1.5", {}},
        {"0.5e-3", {}},
        {"3000000000", {}},
        {"$0", {}},
        {"(0)", {}},
        {"1,234", {}},
        {"abc", {}},
        {"", {}},
        {".", {}},
        {"١٢", {}},
        {"+5", 5},
        {"-", {}},
        {"999999999", 999999999},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const vb::Variant given(QString::fromUtf8(c.given));
        for (const FieldType& type : {integer, flag})
            EXPECT_EQ(ColumnValues::forColumn(given, type), c.bound ? vb::Variant(*c.bound) : given);
        EXPECT_EQ(ColumnValues::forColumn(given, text), given);
    }
}

TEST_P(ColumnValuesTest, WholeNumberTextsAreStoredAsNumbers)
{
    auto c = open();
    const QStringList columns{QStringLiteral("RefNo"), QStringLiteral("LISTED")};
    const std::vector<vb::Variant> typed =
        ColumnValues::forTable(*c, QStringLiteral("dbo"), QStringLiteral("Applications"), columns,
                               {vb::Variant(QStringLiteral("12.0")), vb::Variant(QStringLiteral("0.0"))});
    c->Execute(QStringLiteral("UPDATE Applications SET RefNo = ?, LISTED = ? WHERE AltRef = 'FP/06/0041'"), typed);
    auto row = c->Execute(QStringLiteral("SELECT RefNo, LISTED FROM Applications WHERE AltRef = 'FP/06/0041'"));
    ASSERT_FALSE(row->Eof());
    EXPECT_EQ(vb::CLng(row->Fields(0).Value()), 12);
    EXPECT_EQ(vb::CLng(row->Fields(1).Value()), 0);
}

QUORVANE_BOTH_BACKENDS(ColumnValuesTest);

} // namespace
