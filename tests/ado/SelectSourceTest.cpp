// Reading the one table a plain SELECT reads, and where each item of its list comes from.
#include "platform/ado/SelectSource.h"

#include "tests/fixtures/qt/QStringPrinter.h"

#include <gtest/gtest.h>

using ado::SelectSource;

namespace {

// Items written as "*" for a star, the column's name, or "-" for an expression.
QStringList described(const SelectSource& source)
{
    QStringList items;
    // The star is tested before the column, and an empty column name marks an expression, so "-"
    // stands for UPPER(a.Name) and the literal 1 alike.
    for (const SelectSource::Item& item : source.items)
        items << (item.star ? QStringLiteral("*") : item.column.isEmpty() ? QStringLiteral("-") : item.column);
    return items;
}

TEST(SelectSourceTest, APlainSelectNamesItsTableAndColumns)
{
    struct Case {
        const char* sql;
        const char* table;
        QStringList items;
    };
    // The expected table is in brackets whatever quotes the statement used, and
    // Planning..Applications keeps its empty owner. An item gives the column read, not its alias:
    // a.AltRef AS Ref yields AltRef. In the last case the comma and FROM inside the comment must
    // not count as a second table, nor the ")" inside the string as a parenthesis.
    const Case cases[] = {
        {"SELECT * FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ?", "[qsysDefaultsMain]", {"*"}},
        {"SELECT [AltRef], [RefNo], [RYEAR] FROM [Planning].[dbo].[Applications] WHERE AltRef LIKE 'FP%'",
         "[Planning].[dbo].[Applications]",
         {"AltRef", "RefNo", "RYEAR"}},
        {"SELECT TOP 10 * From [dbo].[Applications]", "[dbo].[Applications]", {"*"}},
        {"SELECT * From \"Applications\" LIMIT 10", "[Applications]", {"*"}},
        {"SELECT colDescription, colColumnName From qsysColumns Where colSystem = 'TC'",
         "[qsysColumns]",
         {"colDescription", "colColumnName"}},
        {"SELECT a.AltRef AS Ref, UPPER(a.Name) AS Name, a.*, 1 FROM Planning..Applications a ORDER BY 1",
         "[Planning]..[Applications]",
         {"AltRef", "-", "*", "-"}},
        {"select x y from [odd]]name] as t -- a comment, FROM elsewhere\n where y = ')'", "[odd]]name]", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::optional<SelectSource> source = SelectSource::read(QString::fromLatin1(c.sql));
        // An assertion that ends the test, because the lines below read through the optional and
        // it must not be empty.
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(source->table, QString::fromLatin1(c.table));
        EXPECT_EQ(described(*source), c.items);
    }
}

TEST(SelectSourceTest, AnythingButOneTableHasNoSource)
{
    // DISTINCT and GROUP BY are refused although they read one table, since one row of their
    // result may stand for several of its rows. dbo.f(1) is a call, not a table, and the last
    // statement ends inside an open string.
    for (const char* sql : {
             "SELECT a.x, b.y FROM a JOIN b ON a.id = b.id",
             "SELECT x FROM a, b",
             "SELECT x FROM (SELECT x FROM a) s",
             "SELECT DISTINCT x FROM a",
             "SELECT x, COUNT(*) FROM a GROUP BY x",
             "SELECT x FROM a WHERE 1 = 1 UNION SELECT x FROM b",
             "SELECT x FROM a; DELETE FROM a",
             "SELECT x FROM dbo.f(1)",
             "UPDATE a SET x = 1",
             "SELECT 1",
             "SELECT x FROM a WHERE y = 'open",
         }) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(SelectSource::read(QString::fromLatin1(sql)).has_value());
    }
}

} // namespace
