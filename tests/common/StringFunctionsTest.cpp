/*
 * The tests fix how FindAndReplace and RemoveAnsiNulls treat letter case, embedded nulls and the
 * length limit of 16-bit text. Tables of cases feed parameterised tests, and separate tests cover
 * what a table of results can't show, such as the search text being changed in the caller's
 * variable. Failures are compared as numbers through errorOf, where 0 means that nothing was
 * raised and 6 is overflow.
 */
#include "tests/fixtures/qt/RaisedError.h"

#include "common/StringFunctions.h"

#include <gtest/gtest.h>

namespace {

using quorvane::test::errorOf;
using namespace Qt::StringLiterals;
using TNCommon362::StringFunctions;

// fromUtf16 stops at the first null of a literal, so a text with a null inside has to be joined
// from two parts. An empty first part gives a text that starts with the null.
QString withNull(const char16_t* before, const char16_t* after)
{
    return QString::fromUtf16(before) + QChar(u'\0') + QString::fromUtf16(after);
}

struct ReplaceCase {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    QString body;
    QString find;
    QString replacement;
    QString expected;
};

class FindAndReplaceTest : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(FindAndReplaceTest, GivesTheExpectedText)
{
    const ReplaceCase& c = GetParam();
    // FindAndReplace writes to its search text, and the parameter is const, so each case works on
    // a copy.
    QString find = c.find;
    EXPECT_EQ(StringFunctions().FindAndReplace(c.body, find, c.replacement), c.expected);
}

// Nulls are handled in a fixed order. An empty search text, or one equal to the replacement
// ignoring case, returns the body uncut; then the texts are cut at their first null and compared
// again. So "a" against "A" returns the whole body, while "a" against "A", null, "x" returns the
// cut "ab" with its case kept. Replacing also looks back: in "aabb", putting "b" for "ab" gives
// "abb", whose first two characters match again, and the result is "bb".
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAndReplaceTest,
    ::testing::Values(
        ReplaceCase{"TokenInAnyCase", u"@NAME@ and @Name@"_s, u"@name@"_s, u"Smith"_s, u"Smith and Smith"_s},
        ReplaceCase{"SearchEqualsReplacementIgnoringCase", u"abc"_s, u"B"_s, u"b"_s, u"abc"_s},
        ReplaceCase{"EmptySearchText", u"abc"_s, u""_s, u"x"_s, u"abc"_s},
        ReplaceCase{"ReplacementFormsANewMatchWithTheTextBefore", u"aabb"_s, u"ab"_s, u"b"_s, u"bb"_s},
        ReplaceCase{"EmptyReplacement", u"x|y"_s, u"|"_s, u""_s, u"xy"_s},
        ReplaceCase{"RestKeepsItsCase", u"Hello WORLD world"_s, u"world"_s, u"There"_s, u"Hello There There"_s},
        ReplaceCase{"BodyCutAtItsNull", withNull(u"abc", u"def"), u"zz"_s, u"y"_s, u"abc"_s},
        ReplaceCase{"EmptySearchGivesTheUncutBody", withNull(u"abc", u"def"), u""_s, u"y"_s, withNull(u"abc", u"def")},
        ReplaceCase{"SearchEqualToUncutReplacementGivesUncutBody", withNull(u"ab", u"ab"), u"a"_s, u"A"_s,
                    withNull(u"ab", u"ab")},
        ReplaceCase{"SearchEqualToCutReplacementGivesCutBody", withNull(u"ab", u"ab"), u"a"_s, withNull(u"A", u"x"),
                    u"ab"_s},
        ReplaceCase{"ReplacementCutAtItsNull", u"a-b"_s, u"-"_s, withNull(u"+", u"junk"), u"a+b"_s},
        // A replacement that holds the search text is put in once per original occurrence;
        // searching the inserted text again would never end.
        ReplaceCase{"ReplacementHoldingTheSearchText", u"a-a"_s, u"a"_s, u"aa"_s, u"aa-aa"_s},
        ReplaceCase{"FieldValueHoldingItsOwnToken", u"Ref @REF@"_s, u"@ref@"_s, u"x@REF@"_s, u"Ref x@REF@"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindAndReplace, WritesTheCutSearchTextBackOnly)
{
    const QString body = u"abcab"_s;
    const QString replacement = u"X"_s;
    // Only the part before the null is searched for: "ab" is found twice in "abcab", which gives
    // "XcX". The caller's variable is left holding that shortened text.
    QString find = withNull(u"ab", u"c");
    EXPECT_EQ(StringFunctions().FindAndReplace(body, find, replacement), u"XcX"_s);
    EXPECT_EQ(find, u"ab"_s);
}

TEST(FindAndReplace, OverlongTextRaisesOverflowBeforeAnythingIsWritten)
{
    QString find = withNull(u"a", u"b");
    // One character more than the longest text accepted. The null in the search text would have
    // been cut off by a successful call, so finding it still there shows that the error came
    // first.
    EXPECT_EQ(errorOf([&] { StringFunctions().FindAndReplace(QString(32767, u'x'), find, u"y"_s); }), 6);
    EXPECT_EQ(find, withNull(u"a", u"b"));
    // The body "x" doesn't contain "a", so the replacement would never be used; its length alone
    // raises the error.
    EXPECT_EQ(errorOf([&] { StringFunctions().FindAndReplace(u"x"_s, find, QString(40000, u'y')); }), 6);
}

// Each text that FindAndReplace works on is a 16-bit text: a body that has grown past 32,766
// characters and still holds the search text overflows, so a replacement that keeps forming new
// matches with its neighbours ends. A body that ends past that length keeps its result.
TEST(FindAndReplace, GrowingPastTheTextLimitWithAMatchLeftOverflows)
{
    struct Case {
        const char* name;
        QString body;
        QString find;
        QString replacement;
        int error;
        QString expected;
    };
    const QString x32000(32000, u'x');
    const QString y1000(1000, u'y');
    const QString y20000(20000, u'y');
    // The limit is tested only while a match is left. "@@" grows to 20,001 characters and then to
    // 40,000 with no match remaining, and is kept; "@@@" reaches 40,001 with one "@" still to go,
    // and overflows. In the first case "abb" becomes "bbaab", where the last inserted "a" and the
    // "b" after it match again, so each round adds two characters until the limit ends it.
    const Case cases[] = {
        {"ReformsTheMatchAcrossItsEdge", u"abb"_s, u"ab"_s, u"bbaa"_s, 6, {}},
        {"ReformsTheMatchInAnyCase", u"aabb"_s, u"ab"_s, u"bbbaA"_s, 6, {}},
        {"CompositeTokenOfAFieldHoldingItsName", u"@@F@"_s, u"@F@"_s, u"F@@F"_s, 6, {}},
        {"ShrinksToItsEnd", u"aabb"_s, u"ab"_s, u"b"_s, 0, u"bb"_s},
        {"OneMatchEndsPastTheLimit", x32000 + u'@', u"@"_s, y1000, 0, x32000 + y1000},
        {"LastMatchCrossesTheLimit", u"@@"_s, u"@"_s, y20000, 0, y20000 + y20000},
        {"MatchLeftPastTheLimit", u"@@@"_s, u"@"_s, y20000, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString find = c.find;
        // Stays empty when the call raises, which is why the failing cases expect an empty text.
        QString result;
        EXPECT_EQ(errorOf([&] { result = StringFunctions().FindAndReplace(c.body, find, c.replacement); }), c.error);
        EXPECT_EQ(result.size(), c.expected.size());
        // Compared as a truth value so that a mismatch doesn't print tens of thousands of
        // characters; the size check above gives the useful hint.
        EXPECT_TRUE(result == c.expected);
    }
}

struct NullCase {
    const char* name;
    QString text;
    int error;
    QString expected;
};

class RemoveAnsiNullsTest : public ::testing::TestWithParam<NullCase> { };

TEST_P(RemoveAnsiNullsTest, CutsAtTheFirstNullWithinTheSixteenBitLimit)
{
    const NullCase& c = GetParam();
    QString result;
    EXPECT_EQ(errorOf([&] { result = StringFunctions().RemoveAnsiNulls(c.text); }), c.error);
    // After an error there is no result to compare, and the expected text of such a case is left
    // empty.
    if (c.error == 0) {
        EXPECT_EQ(result, c.expected);
    }
}

// The limit counts the whole text, not the part that is kept, and is one lower when a null is
// present. Without a null 32,766 characters pass; with one, 32,765 in total pass and 32,766 raise
// overflow, even if the null comes first and the result would be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveAnsiNullsTest,
    ::testing::Values(NullCase{"Empty", u""_s, 0, u""_s}, NullCase{"StartsWithNull", withNull(u"", u"abc"), 0, u""_s},
                      NullCase{"NoNull", u"abc"_s, 0, u"abc"_s},
                      NullCase{"FirstNullWins", withNull(u"ab", u"c") + QChar(u'\0'), 0, u"ab"_s},
                      NullCase{"NonLatinCountsAsNonNull", u"Ω€中"_s, 0, u"Ω€中"_s},
                      NullCase{"LongestWithoutNull", QString(32766, u'a'), 0, QString(32766, u'a')},
                      NullCase{"LongestWithNull", QString(32764, u'a') + QChar(u'\0'), 0, QString(32764, u'a')},
                      NullCase{"LimitLengthWithNull", QString(32765, u'a') + QChar(u'\0'), 6, {}},
                      NullCase{"LimitLengthWithEarlyNull", QChar(u'\0') + QString(32765, u'a'), 6, {}},
                      NullCase{"TooLong", QString(32767, u'a'), 6, {}},
                      NullCase{"TooLongWithEarlyNull", QChar(u'\0') + QString(40000, u'a'), 6, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
