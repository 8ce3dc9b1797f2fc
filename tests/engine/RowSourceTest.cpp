/*
 * Checks a row-source text in both directions: parsing splits it into caption, flag and list, and
 * building joins those parts again. The parameterised table gives the parse result for well-formed
 * and malformed texts, including what was already read when a later part fails. The build tests
 * parse their own output, so the two directions are held to the same format. Parts that the format
 * could not separate again must raise an error at build time.
 */
#include "defaults/engine/RowSource.h"

#include "platform/vb/Error.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using defaults::BuildRowSource;
using defaults::ListSource;
using defaults::ParseRowSource;
using defaults::ValueList;

struct Case {
    const char* text;
    std::optional<QString> caption;
    // Three states are needed: "Ward|xNorth" yields the caption "Ward" but no list at all, which
    // differs from a list whose flag is false.
    std::optional<bool> queryMode; // nothing: the flag was never read
    // The text after the flag, unsplit. For "Ward|0North||South" it stays "North||South", while
    // items drops the empty piece and holds two entries.
    QString source;
    QStringList items;
    // Covers parsing alone. "Ward|1" parses without failure although its statement is empty.
    bool fails;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class RowSourceTest : public ::testing::TestWithParam<Case> { };

TEST_P(RowSourceTest, ReadsCaptionFlagAndList)
{
    const Case& c = GetParam();
    const auto parse = ParseRowSource(QString::fromUtf8(c.text));
    EXPECT_EQ(parse.caption, c.caption);
    // Must be an ASSERT: it ends the test on a mismatch, so the dereference of c.queryMode below
    // is reached only when both sides hold a value.
    ASSERT_EQ(parse.list.has_value(), c.queryMode.has_value());
    if (parse.list) {
        EXPECT_EQ(parse.list->queryMode, *c.queryMode);
        EXPECT_EQ(parse.list->source, c.source);
    }
    EXPECT_EQ(parse.items, c.items);
    EXPECT_EQ(parse.failure.has_value(), c.fails);
}

const QString none;

INSTANTIATE_TEST_SUITE_P(
    KindSixTexts, RowSourceTest,
    ::testing::Values(
        // The configuration's own examples; the list box sorts the items it is given.
        Case{"Ward|0North|South|East", "Ward", false, "North|South|East", {"North", "South", "East"}, false},
        Case{"Officer|1SELECT Name FROM Officers", "Officer", true, "SELECT Name FROM Officers", {}, false},
        Case{"|0North|South", "|0North|South", false, "North|South", {"North", "South"}, false},
        Case{"Ward|", "Ward", false, none, {}, false}, Case{"Ward", std::nullopt, std::nullopt, none, {}, true},
        Case{"Ward|xNorth", "Ward", std::nullopt, none, {}, true},
        // Corners.
        Case{"", std::nullopt, std::nullopt, none, {}, true}, Case{"|", "|", false, none, {}, false},
        Case{"Ward|0", "Ward", false, none, {}, false},
        Case{"Ward|1", "Ward", true, none, {}, false}, // an empty statement: running it fails
        Case{"Ward|7SELECT 1", "Ward", true, "SELECT 1", {}, false}, // any digit but 0 is a query
        Case{"Ward|0North|", "Ward", false, "North|", {"North"}, false}, // a trailing "|" adds nothing
        Case{"Ward|0North||South", "Ward", false, "North||South", {"North", "South"}, false},
        Case{"Ward|0|North", "Ward", false, "|North", {"North"}, false},
        Case{"Ward|0North|north|North", "Ward", false, "North|north|North", {"North", "north", "North"}, false},
        Case{"A|B|0x", "A", std::nullopt, none, {}, true}, // the flag follows the first "|"
        Case{"Ward| 0North", "Ward", std::nullopt, none, {}, true},
        Case{"Ward|\u0663North", "Ward", std::nullopt, none, {}, true})); // only ASCII digits

// What the administration builds, the pick list reads back as it was given.
TEST(BuildRowSourceTest, ATextBuiltFromCaptionAndListReadsBackAsThem)
{
    struct Case {
        const char* caption;
        // Stays empty for a query, since parsing a query yields no items; the same field therefore
        // serves as the expected parse result in both modes.
        QStringList items; // a value list of these, unless a query is given
        const char* query;
        const char* text;
    };
    const Case cases[] = {
        {"Ward", {"East", "North", "South"}, nullptr, "Ward|0East|North|South"},
        {"Ward", {"Only"}, nullptr, "Ward|0Only"},
        {"Ward", {}, nullptr, "Ward|0"},
        {"Officer",
         {},
         "SELECT Name FROM Officers WHERE Grade = '1|2'",
         "Officer|1SELECT Name FROM Officers WHERE Grade = '1|2'"},
        {"Officer", {}, "", "Officer|1"},
        {"Type of work", {"Alteration", "Loft conversion"}, nullptr, "Type of work|0Alteration|Loft conversion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The pointer decides, not the text: "" is a query with an empty statement and builds
        // "Officer|1", whereas nullptr with no items builds "Ward|0".
        const ListSource list = c.query ? ListSource{true, QString::fromUtf8(c.query)} : ValueList(c.items);
        const QString text = BuildRowSource(QString::fromUtf8(c.caption), list);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        // The list part alone is what the editor's row-source box holds.
        EXPECT_EQ(u'|' + BuildRowSource(list), text.mid(text.indexOf(u'|')));

        // The split is at the first "|", so the bars inside '1|2' of the officer query come back
        // as part of the statement.
        const auto parse = ParseRowSource(text);
        EXPECT_FALSE(parse.failure.has_value());
        EXPECT_EQ(parse.caption, QString::fromUtf8(c.caption));
        ASSERT_TRUE(parse.list.has_value());
        EXPECT_EQ(parse.list->queryMode, c.query != nullptr);
        EXPECT_EQ(parse.list->source, list.source);
        EXPECT_EQ(parse.items, c.items);
    }
}

TEST(BuildRowSourceTest, PartsThatWouldNotReadBackAreRefused)
{
    const ListSource list = ValueList({QStringLiteral("a")});
    // An empty caption would give "|0a", which the parser takes whole as a caption; "Ward|Zone"
    // would read back as "Ward", with "Z" where the flag belongs.
    for (const char* caption : {"", "Ward|Zone", "|"}) {
        SCOPED_TRACE(caption);
        EXPECT_THROW(BuildRowSource(QString::fromUtf8(caption), list), vb::Error);
    }
    // Joined with "|", the second item would read back as two, "b" and "c", so ValueList refuses
    // it before a text is built.
    EXPECT_THROW(ValueList({QStringLiteral("a"), QStringLiteral("b|c")}), vb::Error);
}

} // namespace
