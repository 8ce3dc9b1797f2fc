/*
 * Checks how field values replace @Name@ tokens in an expression, and how a number is padded with
 * zeros on the way. FormatPattern is tested alone first, then ExpandCompositeTokens, which takes
 * its values either from a WorkingRecord or from a list of TokenValue. A suffix of 0000 or 00
 * after a token pads the value; 9999 or 99 pads it and then keeps only the last four or two
 * characters. The tests share no state.
 */
#include "defaults/engine/CompositeTokens.h"

#include <gtest/gtest.h>

namespace {

using defaults::ExpandCompositeTokens;
using defaults::FormatPattern;
using defaults::TokenValue;
using defaults::WorkingRecord;

// A number is rounded to a whole one, halves away from zero, and then padded; text that is not a
// number comes back unchanged. The width is a minimum, so 12345 with 4 digits keeps all five.
TEST(CompositeTokensTest, PatternsPadNumbersAndLeaveOtherTextAlone)
{
    struct Case {
        const char* value;
        int digits;
        const char* expected;
    };
    // The minus sign is not counted in the width: -5 with 4 digits gives -0005, while -0.4 rounds
    // to zero and loses its sign. Leading zeros go before the padding, so 0042 with 2 digits is
    // 42. The value with twenty nines must carry into a twenty-first digit, more than a 64-bit
    // integer or a double can hold exactly.
    const Case cases[] = {
        {"42", 4, "0042"},
        {"42", 2, "42"},
        {"7", 2, "07"},
        {"12345", 4, "12345"},
        {"-5", 4, "-0005"},
        {"+5", 4, "0005"},
        {" 42 ", 4, "0042"},
        {"123.7", 4, "0124"},
        {"2.5", 2, "03"},
        {"-2.5", 2, "-03"},
        {"2.49", 2, "02"},
        {"-0.4", 4, "0000"},
        {"9.5", 4, "0010"},
        {".5", 2, "01"},
        {"4.", 2, "04"},
        {"0042", 2, "42"},
        {"", 4, ""},
        {"abc", 4, "abc"},
        {"1,000", 4, "1,000"},
        {"1e3", 4, "1000"},
        {"1.2.3", 4, "1.2.3"},
        {"-", 4, "-"},
        {".", 4, "."},
        {"12 3", 4, "12 3"},
        {"99999999999999999999.5", 4, "100000000000000000000"},
        // Read as VB reads numbers in text: a hexadecimal constant, "d" as an exponent.
        {"&H10", 4, "0016"},
        {"1d2", 2, "100"},
        {"$5", 4, "$5"},
        {"0", 4, "0000"},
        {"0", 2, "00"},
        {"000000000000000000042", 4, "0042"},
        {"123456789012345", 2, "123456789012345"},
        {"Plot", 4, "Plot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPattern(QString::fromLatin1(c.value), c.digits), QString::fromLatin1(c.expected))
            << c.value << " with " << c.digits << " digits";
}

TEST(CompositeTokensTest, TokensAreReplacedWithTheirSuffixesInAnyLetterCase)
{
    WorkingRecord record;
    // Fields are replaced in the order they are appended. With Text ahead of Num, the @num@ inside
    // its value would be replaced as well. Empty is appended but never given a value, so its token
    // stays in the result.
    for (const char* name : {"Year", "Num", "A", "AB", "Empty", "Neg", "Text"})
        record.append(QString::fromLatin1(name));
    record.setValue(QStringLiteral("Year"), QStringLiteral("2006"));
    record.setValue(QStringLiteral("Num"), QStringLiteral("42"));
    record.setValue(QStringLiteral("A"), QStringLiteral("a"));
    record.setValue(QStringLiteral("AB"), QStringLiteral("ab"));
    record.setValue(QStringLiteral("Neg"), QStringLiteral("-5"));
    record.setValue(QStringLiteral("Text"), QStringLiteral("x@num@y"));

    struct Case {
        const char* expression;
        const char* expected;
    };
    // In the second case 2006 with suffix 99 keeps 06, and 42 with suffix 00 is already wide
    // enough. For Neg, 0000 keeps the sign in -0005, but 99 makes -05 and then keeps the last two
    // characters, 05.
    const Case cases[] = {
        {"@Year@/@Num@0000", "2006/0042"},
        {"@year@99/@NUM@00", "06/42"},
        {"@Num@000", "420"}, // the "00" suffix, then a plain 0
        {"@Num@9999", "0042"},
        {"@A@-@AB@", "a-ab"}, // @A@ is not inside @AB@
        {"@Empty@/@Nobody@", "@Empty@/@Nobody@"},
        {"@Neg@0000|@Neg@99", "-0005|05"},
        {"@Text@", "x@num@y"}, // put in after Num had its turn, so it stays
        {"@Num@@Num@", "4242"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandCompositeTokens(QString::fromLatin1(c.expression), record), QString::fromLatin1(c.expected))
            << c.expression;
}

TEST(CompositeTokensTest, LongValuesKeepTheirLastDigitsWithTheShortSuffixes)
{
    WorkingRecord record;
    record.append(QStringLiteral("Num"));
    record.setValue(QStringLiteral("Num"), QStringLiteral("123456"));
    // Only the nines cut: 123456 gives 3456 and 56, while 0000 leaves it whole.
    EXPECT_EQ(ExpandCompositeTokens(QStringLiteral("@Num@9999 @Num@99 @Num@0000"), record),
              QStringLiteral("3456 56 123456"));
    // A value that holds its own token is replaced once and the expansion ends.
    record.setValue(QStringLiteral("Num"), QStringLiteral("@num@!"));
    EXPECT_EQ(ExpandCompositeTokens(QStringLiteral("<@Num@>"), record), QStringLiteral("<@num@!>"));
}

TEST(CompositeTokensTest, TheShortSuffixesFormatFirstAndThenKeepTheLastDigits)
{
    struct Case {
        const char* value;
        const char* expected; // "@V@9999|@V@99"
    };
    // The cut counts characters from the end, so a sign in front is lost: -5 becomes -0005 and
    // then 0005. Rounding comes before the cut, so 12.5 gives 0013 and 13. Text that is not a
    // number skips the padding but is still cut, abcdef to cdef, and text shorter than the width
    // stays as it is.
    const Case cases[] = {
        {"42", "0042|42"},   {"123456", "3456|56"}, {"-5", "0005|05"}, {"-12345", "2345|45"},
        {"12.5", "0013|13"}, {"42 ", "0042|42"},    {"ab", "ab|ab"},   {"abcdef", "cdef|ef"},
    };
    for (const Case& c : cases) {
        const std::vector<TokenValue> values{{QStringLiteral("V"), QString::fromLatin1(c.value)}};
        EXPECT_EQ(ExpandCompositeTokens(QStringLiteral("@V@9999|@V@99"), values), QString::fromLatin1(c.expected))
            << c.value;
    }
}

// The common library's replace ends a text at a null character, whether or not it finds the
// token: an expression with a null ends there even when none of its fields is in it.
TEST(CompositeTokensTest, ANullCharacterEndsTheExpressionAsTheLibrarysReplaceDoes)
{
    const std::vector<TokenValue> values{{QStringLiteral("V"), QStringLiteral("7")}};
    // A QString carries its own length, so the null does not end it here and "tail" really is
    // passed in.
    const QString withNull = QStringLiteral("<@V@>") + QChar(u'\0') + QStringLiteral("tail");
    EXPECT_EQ(ExpandCompositeTokens(withNull, values), QStringLiteral("<7>"));
    const QString tokenAbsent = QStringLiteral("<@W@>") + QChar(u'\0') + QStringLiteral("tail");
    EXPECT_EQ(ExpandCompositeTokens(tokenAbsent, values), QStringLiteral("<@W@>"));
}

TEST(CompositeTokensTest, ValuesLongerThanANewRecordsFieldAreUsedWhole)
{
    const QString longText(300, u'x');
    // A name listed with nullopt behaves like a field that was never set: its token is left in
    // place, whereas the 300 characters of Notes go in uncut.
    const std::vector<TokenValue> values{{QStringLiteral("Notes"), longText}, {QStringLiteral("Stamp"), std::nullopt}};
    EXPECT_EQ(ExpandCompositeTokens(QStringLiteral("<@Notes@>@Stamp@"), values),
              u'<' + longText + QStringLiteral(">@Stamp@"));
}

} // namespace
