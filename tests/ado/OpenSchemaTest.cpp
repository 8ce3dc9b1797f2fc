/*
 * Exercises Connection::OpenSchema, which answers questions about tables with an ordinary
 * recordset. Restrictions go by position: catalogue, owner, table and, for columns, the column
 * name; an empty or missing one does not narrow the result. The tests read a whole schema column
 * into a string list through the column helper and compare it in row order.
 */
#include "AdoTestDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::errorOf;

namespace {

class OpenSchemaTest : public AdoBackendTest { };

// Starts from the first row each time, so one recordset can be read for several columns in turn;
// it is left past its last row. Null comes out as an empty string and so looks the same as empty
// text.
QStringList column(const std::shared_ptr<Recordset>& rs, const QString& name)
{
    QStringList values;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        values << (rs->Fields(name).Value().isNull() ? QString() : vb::CStr(rs->Fields(name).Value()));
    return values;
}

} // namespace

TEST_P(OpenSchemaTest, ColumnsOfATableWithTypesSizesNullabilityAndKey)
{
    auto c = open();
    // Catalogue and owner as the administration gives them for SQL Server; SQLite has neither.
    auto rs = c->OpenSchema(adSchemaColumns,
                            {QStringLiteral("Quorvane"), QStringLiteral("dbo"), QStringLiteral("qsysDefaultsMain"),
                             vb::Variant::missing()});
    EXPECT_EQ(column(rs, QStringLiteral("COLUMN_NAME")),
              (QStringList{"AppCode", "AppDefaultType", "TableName", "FieldName", "DefaultType", "DefaultValue"}));
    EXPECT_EQ(column(rs, QStringLiteral("ORDINAL_POSITION")), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // 200 is adVarChar and 3 is adInteger, so only DefaultType is a number. That column has no
    // character length, which shows as the empty entry in the next list.
    EXPECT_EQ(column(rs, QStringLiteral("DATA_TYPE")), (QStringList{"200", "200", "200", "200", "3", "200"}));
    EXPECT_EQ(column(rs, QStringLiteral("CHARACTER_MAXIMUM_LENGTH")),
              (QStringList{"20", "50", "128", "128", "", "2000"}));
    EXPECT_EQ(column(rs, QStringLiteral("IS_NULLABLE")),
              (QStringList{"False", "False", "True", "False", "True", "True"}));
    EXPECT_EQ(column(rs, QStringLiteral("PRIMARY_KEY")),
              (QStringList{"True", "True", "False", "True", "False", "False"}));

    // Names are matched without regard to case: these find the FloorArea column of Applications.
    auto money = c->OpenSchema(
        adSchemaColumns, {vb::Variant(), vb::Variant(), QStringLiteral("APPLICATIONS"), QStringLiteral("floorarea")});
    ASSERT_FALSE(money->Eof());
    EXPECT_EQ(vb::CLng(money->Fields(QStringLiteral("DATA_TYPE")).Value()), adNumeric);
    EXPECT_EQ(vb::CLng(money->Fields(QStringLiteral("NUMERIC_PRECISION")).Value()), 10);
    EXPECT_EQ(vb::CLng(money->Fields(QStringLiteral("NUMERIC_SCALE")).Value()), 2);
    // A second row would mean the restrictions had let another column through.
    money->MoveNext();
    EXPECT_TRUE(money->Eof());
}

TEST_P(OpenSchemaTest, RestrictionsAreExactNamesNotPatterns)
{
    auto c = open();
    // In a LIKE pattern an underscore stands for one arbitrary character, so a pattern search for
    // Planning_Applications would return this table too.
    c->Execute(QStringLiteral("CREATE TABLE PlanningXApplications (Decoy INTEGER)"));
    auto rs = c->OpenSchema(adSchemaColumns, {vb::Variant(), vb::Variant(), QStringLiteral("Planning_Applications")});
    const QStringList tables = column(rs, QStringLiteral("TABLE_NAME"));
    // Needed because the count below would also agree, 0 with 0, if nothing had been found.
    EXPECT_FALSE(tables.isEmpty());
    EXPECT_EQ(tables.count(QStringLiteral("Planning_Applications")), tables.size());

    auto missing = c->OpenSchema(adSchemaColumns, {vb::Variant(), vb::Variant(), QStringLiteral("NoSuchTable")});
    EXPECT_TRUE(missing->Eof());
}

TEST_P(OpenSchemaTest, PrimaryKeyInKeyOrder)
{
    auto c = open();
    auto rs = c->OpenSchema(adSchemaPrimaryKeys, {vb::Variant(), vb::Variant(), QStringLiteral("qsysDefaultsMain")});
    EXPECT_EQ(column(rs, QStringLiteral("COLUMN_NAME")), (QStringList{"AppCode", "AppDefaultType", "FieldName"}));
    // A primary key query without a table is an error, whereas a column query for an unknown table
    // merely returns no rows.
    EXPECT_EQ(errorOf([&] { c->OpenSchema(adSchemaPrimaryKeys); }), 3001);
}

QUORVANE_BOTH_BACKENDS(OpenSchemaTest);
