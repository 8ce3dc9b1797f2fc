/*
 * Checks the string functions on text outside ASCII as well as on plain letters. Two ideas run
 * through the tables: lengths and positions are in UTF-16 units counted from 1, and comparisons
 * are binary unless text comparison is asked for. In many tables the calls under test stand in the
 * rows themselves, so the results exist before the loop that compares them starts.
 */
#include "platform/vb/Strings.h"

#include "VbPrinters.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using quorvane::test::errorOf;

const QString clef = QString::fromUtf8("\U0001D11E"); // one character, two UTF-16 units

// The literals hold UTF-8, so a Latin-1 conversion would turn ü into two characters and shift each
// position after it.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Asking for more than there is gives what there is, and Mid just past the end gives empty text.
// Since units are counted, Mid can cut a surrogate pair: position 3 of x plus the clef returns
// only the pair's second half.
TEST(Strings, LengthsAndPositionsCountUtf16Units)
{
    EXPECT_EQ(Len(u8("Grüße")), 5);
    EXPECT_EQ(Len(clef), 2);
    EXPECT_EQ(Len(clef + u8("é")), 3);
    EXPECT_EQ(Len(QString()), 0);

    struct Case {
        QString actual;
        QString expected;
    } const cases[] = {
        {Left(u8("Grüße"), 3), u8("Grü")},       {Left(u8("abc"), 10), u8("abc")}, {Left(clef + u8("x"), 2), clef},
        {Right(u8("Ärger"), 3), u8("ger")},      {Right(u8("abc"), 0), u8("")},    {Mid(u8("Grüße"), 3, 2), u8("üß")},
        {Mid(u8("Grüße"), 4), u8("ße")},         {Mid(u8("abc"), 4), u8("")},      {Mid(u8("abc"), 3, 5), u8("c")},
        {Mid(u8("x") + clef, 3), clef.right(1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// Positions start at 1, so 0 is already invalid for Mid and InStr. A count of 0 is allowed, as
// Right shows above; only negative ones raise.
TEST(Strings, InvalidPositionsRaiseError5)
{
    EXPECT_EQ(errorOf([] { Mid(u8("abc"), 0); }), 5);
    EXPECT_EQ(errorOf([] { Mid(u8("abc"), -1, 2); }), 5);
    EXPECT_EQ(errorOf([] { Mid(u8("abc"), 1, -1); }), 5);
    EXPECT_EQ(errorOf([] { Left(u8("abc"), -1); }), 5);
    EXPECT_EQ(errorOf([] { Right(u8("abc"), -1); }), 5);
    EXPECT_EQ(errorOf([] { InStr(0, u8("abc"), u8("a")); }), 5);
    EXPECT_EQ(errorOf([] { Space(-1); }), 5);
}

// The result counts from the beginning of the text, not from start: searching "abcabc" from 4
// finds a at 4. An empty search text is found at start, except in an empty text, where the answer
// is 0. A start past the end gives 0, not an error.
TEST(Strings, InStrFindsFromStartWithBinaryOrTextCompare)
{
    struct Case {
        int32_t start;
        const char* text;
        const char* find;
        VbCompareMethod compare;
        int32_t expected;
    } const cases[] = {
        {1, "abcabc", "c", vbBinaryCompare, 3}, {4, "abcabc", "a", vbBinaryCompare, 4},
        {5, "abcabc", "a", vbBinaryCompare, 0}, {7, "abcabc", "a", vbBinaryCompare, 0},
        {1, "ÄBC", "äb", vbBinaryCompare, 0},   {1, "ÄBC", "äb", vbTextCompare, 1},
        {1, "Grüße", "SSE", vbTextCompare, 0}, // no expansion of ß
        {1, "Grüße", "ÜSS", vbTextCompare, 0},  {2, "Grüße", "ÜßE", vbTextCompare, 3},
        {2, "abc", "", vbBinaryCompare, 2},     {1, "", "", vbBinaryCompare, 0},
        {1, "", "a", vbBinaryCompare, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ' ' << c.text << ' ' << c.find);
        EXPECT_EQ(InStr(c.start, u8(c.text), u8(c.find), c.compare), c.expected);
    }
    // The x is one unit and the clef two, so y stands at 4.
    EXPECT_EQ(InStr(u8("x") + clef + u8("y"), u8("y")), 4);
}

// Only U+0020 goes. A tab stops the trimming even with more spaces around it, and a no-break space
// stays, so QString::trimmed would not do.
TEST(Strings, TrimRemovesSpacesOnly)
{
    EXPECT_EQ(Trim(u8("  a b  ")), u8("a b"));
    EXPECT_EQ(LTrim(u8("  a ")), u8("a "));
    EXPECT_EQ(RTrim(u8("  a ")), u8("  a"));
    EXPECT_EQ(Trim(u8(" \ta\t ")), u8("\ta\t"));
    EXPECT_EQ(Trim(u8("\u00A0a")), u8("\u00A0a"));
    EXPECT_EQ(Trim(u8("    ")), u8(""));
}

// Qt's own toUpper turns ß into SS, which would shift positions found earlier; here it stays as it
// is. The Deseret letter is a surrogate pair, so mapping unit by unit would leave it unchanged.
TEST(Strings, CaseMappingKeepsTheLength)
{
    EXPECT_EQ(UCase(u8("grüße")), u8("GRÜßE"));
    EXPECT_EQ(LCase(u8("ÄÖÜ Abc")), u8("äöü abc"));
    EXPECT_EQ(UCase(QString::fromUtf8("\U00010428")), QString::fromUtf8("\U00010400")); // Deseret, outside the BMP
}

// Text before start is cut off and not merely skipped: from 3, "a.b.c" gives "b-c", and a start
// past the end gives empty text. A count of -1 sets no limit, and an empty search text changes
// nothing.
TEST(Strings, ReplaceStartsTheResultAtStart)
{
    struct Case {
        QString actual;
        const char* expected;
    } const cases[] = {
        {Replace(u8("a.b.c"), u8("."), u8("::")), "a::b::c"},
        {Replace(u8("aXbxc"), u8("x"), u8("-"), 1, -1, vbTextCompare), "a-b-c"},
        {Replace(u8("aXbxc"), u8("x"), u8("-")), "aXb-c"},
        {Replace(u8("a.b.c"), u8("."), u8("-"), 3), "b-c"},
        {Replace(u8("a.b.c"), u8("."), u8("-"), 1, 1), "a-b.c"},
        {Replace(u8("a.b.c"), u8(""), u8("-")), "a.b.c"},
        {Replace(u8("a.b.c"), u8("."), u8("-"), 9), ""},
        {Replace(u8("ßßß"), u8("ß"), u8("ss"), 2), "ssss"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, u8(c.expected));
}

// Empty text gives an empty list, not a list with one empty entry, while empty fields between or
// around delimiters are kept. With a limit, the last entry holds the rest unsplit, so 2 gives "a"
// and "b,c".
TEST(Strings, SplitAndJoin)
{
    struct Case {
        QStringList actual;
        QStringList expected;
    } const cases[] = {
        {Split(u8("a,b,,c"), u8(",")), {u8("a"), u8("b"), u8(""), u8("c")}},
        {Split(u8("a b")), {u8("a"), u8("b")}},
        {Split(u8(""), u8(",")), {}},
        {Split(u8("abc"), u8("")), {u8("abc")}},
        {Split(u8("a,b,c"), u8(","), 2), {u8("a"), u8("b,c")}},
        {Split(u8("a,b,c"), u8(","), 1), {u8("a,b,c")}},
        {Split(u8("aXbxc"), u8("x"), -1, vbTextCompare), {u8("a"), u8("b"), u8("c")}},
        {Split(u8(",ü,"), u8(",")), {u8(""), u8("ü"), u8("")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(Join({u8("a"), u8("b"), u8("")}, u8(", ")), u8("a, b, "));
    EXPECT_EQ(Join(Split(u8("x|y|z"), u8("|")), u8("|")), u8("x|y|z"));
}

TEST(Strings, StrCompOrdersByUnitsOrIgnoringCase)
{
    // By units a (0x61) comes after B (0x42); ignoring case, a comes before b and the sign turns.
    EXPECT_EQ(StrComp(u8("a"), u8("B")), 1);
    EXPECT_EQ(StrComp(u8("a"), u8("B"), vbTextCompare), -1);
    EXPECT_EQ(StrComp(u8("Ä"), u8("ä"), vbTextCompare), 0);
    EXPECT_EQ(StrComp(u8("Ä"), u8("ä")), -1);
    EXPECT_EQ(StrComp(u8(""), u8("")), 0);
}

// The length is fixed at construction, and each assignment is cut or filled with spaces to fit, so
// a short value after a long one leaves nothing of the old text behind.
TEST(Strings, FixedLengthCutsOrPads)
{
    FixedString code(5);
    EXPECT_EQ(code.value(), u8("     "));
    code = u8("Grüße und mehr");
    EXPECT_EQ(code.value(), u8("Grüße"));
    code = u8("ab");
    EXPECT_EQ(code.value(), u8("ab   "));
    EXPECT_EQ(code.length(), 5);
    EXPECT_EQ(FixedString::fit(u8("abc"), 0), u8(""));
    EXPECT_EQ(Space(3), u8("   "));
}

} // namespace
} // namespace vb
