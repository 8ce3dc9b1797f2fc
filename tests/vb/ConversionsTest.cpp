/*
 * Pins the results and error numbers of the conversion functions. Rows pair a Variant with either
 * an expected value or an error number, and a shared template feeds them to a lambda that names
 * the conversion under test, so a new case is normally one more row. Val, the two predicates and
 * the date round trip run loops of their own because their inputs or results have another shape.
 * The last test changes the process-wide C locale and has to put it back before it returns.
 */
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/NumberText.h"

#include "VbPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <vector>

namespace vb {
namespace {

using quorvane::test::errorOf;

// These three hold no usable value, yet they fail differently: CInt and CStr raise 94 for Null, 13
// for Missing and 91 for Nothing.
const Variant Null = Variant::null();
const Variant Missing = Variant::missing();
const Variant Nothing = Variant::nothing();

// One row: a value, and what the conversion gives for it, or the error it raises.
template <typename T>
struct Row {
    // Tables fill the members by position, so an error row writes {} for the expected value to
    // reach the third place.
    Variant input;
    T expected;
    // Zero means the conversion has to succeed; with another number, expected is ignored.
    int32_t error = 0;
};

// T cannot be deduced from a braced table, so callers spell it out, as in check<int16_t>; the type
// of the lambda is deduced.
template <typename T, typename Convert>
void check(const std::vector<Row<T>>& rows, Convert convert)
{
    for (const Row<T>& row : rows) {
        // All rows share the two expectations below, so without the trace a failure would not say
        // which input caused it.
        SCOPED_TRACE(testing::PrintToString(row.input));
        // A conversion that wrongly succeeds fails here too, because errorOf gives 0 when nothing
        // is raised.
        if (row.error) {
            EXPECT_EQ(errorOf([&] { convert(row.input); }), row.error);
        } else {
            // An error raised here is not caught by this function: it ends the whole table, not
            // just the row.
            EXPECT_EQ(convert(row.input), row.expected);
        }
    }
}

TEST(Conversions, CIntRoundsHalfToEvenWithin16Bits)
{
    // Text that is no number is a type mismatch (13), a number out of range an overflow (6). An
    // Empty Variant counts as 0, but empty text is a mismatch. Four hex digits are read as a
    // signed 16-bit pattern, hence -1 for &HFFFF.
    check<int16_t>(
        {
            {2.5, 2},
            {3.5, 4},
            {-2.5, -2},
            {-3.5, -4},
            {2.4999, 2},
            {0.5, 0},
            {1.5, 2},
            {32767.0, 32767},
            {32767.4, 32767},
            {32767.5, {}, 6},
            {32768.0, {}, 6},
            {-32768.0, -32768},
            {-32768.5, -32768},
            {-32768.6, {}, 6},
            {-32769.0, {}, 6},
            {"12.5", 12},
            {" 7 ", 7},
            {"-1e2", -100},
            {"&HFFFF", -1},
            {"&H7FFF", 32767},
            {"abc", {}, 13},
            {"", {}, 13},
            {"1,5", {}, 13},
            {Variant(), 0},
            {true, -1},
            {false, 0},
            {Variant(uint8_t(255)), 255},
            {Currency::fromScaled(25000), 2},
            {Currency::fromScaled(35000), 4},
            {Date(2.5), 2},
            {Null, {}, 94},
            {Missing, {}, 13},
            {Nothing, {}, 91},
        },
        [](const Variant& v) { return CInt(v); });
}

// The upper limit is odd, so 2147483647.5 rounds up to the even 2147483648 and overflows, whereas
// 2147483646.5 rounds down and fits.
TEST(Conversions, CLngRoundsHalfToEvenWithin32Bits)
{
    // "1e999" is too large even for a double, yet it has to report 6 like "1e10", not the 13 of
    // unreadable text.
    check<int32_t>(
        {
            {2147483647.0, 2147483647},
            {2147483646.5, 2147483646},
            {2147483647.5, {}, 6},
            {2147483648.0, {}, 6},
            {-2147483648.0, -2147483648},
            {-2147483648.5, -2147483648},
            {-2147483649.0, {}, 6},
            {32768.0, 32768},
            {int16_t(-5), -5},
            {"1e3", 1000},
            {"&HFFFFFFFF", -1},
            {"&H10000", 65536},
            {"1e10", {}, 6},
            {"1e999", {}, 6},
            {"twelve", {}, 13},
            {Null, {}, 94},
        },
        [](const Variant& v) { return CLng(v); });
}

// True is stored as -1 and so overflows an unsigned byte. -0.5 passes because it rounds to 0
// before the range is tested; 255.5 rounds to 256 and fails.
TEST(Conversions, CByteAcceptsZeroTo255)
{
    check<uint8_t>(
        {
            {254.5, 254},
            {255.0, 255},
            {255.5, {}, 6},
            {-0.5, 0},
            {-1.0, {}, 6},
            {true, {}, 6},
            {false, 0},
            {"17", 17},
            {Null, {}, 94},
        },
        [](const Variant& v) { return CByte(v); });
}

// There is no rounding on the way: 0.001 is True although CInt would make it 0. Text may be a
// number or one of the two words in any case, with spaces around it.
TEST(Conversions, CBoolReadsNumbersAndTrueFalseText)
{
    check<bool>(
        {
            {"True", true},
            {"false", false},
            {" TRUE ", true},
            {"0", false},
            {"-1", true},
            {"0.1", true},
            {0.0, false},
            {0.001, true},
            {Variant(), false},
            {Currency::fromScaled(1), true},
            {"yes", {}, 13},
            {"", {}, 13},
            {Null, {}, 94},
        },
        [](const Variant& v) { return CBool(v); });
}

// Digits may be absent on one side of the point, but an exponent needs a mantissa before it and
// digits after it, so "e5" and "1e" are mismatches. D works as an exponent letter like E.
TEST(Conversions, CDblReadsDotDecimalText)
{
    check<double>(
        {
            {"1.5", 1.5},
            {"  -3.25e2 ", -325.0},
            {"1D2", 100.0},
            {".5", 0.5},
            {"5.", 5.0},
            {"+4", 4.0},
            {"&H10", 16.0},
            {"&O17", 15.0},
            {Date(1.5), 1.5},
            {Date(-1.25), -1.25},
            {Currency::fromScaled(-15), -0.0015},
            {true, -1.0},
            {"1,5", {}, 13},
            {"1.2.3", {}, 13},
            {"e5", {}, 13},
            {"1e", {}, 13},
            {"1e999", {}, 6},
            {"&HZ", {}, 13},
            {Null, {}, 94},
        },
        [](const Variant& v) { return CDbl(v); });
}

TEST(Conversions, CCurKeepsFourDecimals)
{
    check<int64_t>(
        {
            {"12.5", 125000},
            {123.45678, 1234568},
            {-123.45672, -1234567},
            {int32_t(-7), -70000},
            {Currency::fromScaled(42), 42},
            {9.2e14, 9200000000000000000},
            {1e15, {}, 6},
            {-1e15, {}, 6},
            {Null, {}, 94},
        },
        [](const Variant& v) { return CCur(v).scaled(); });
}

// Numbers are written with at most 15 significant digits, which hides the binary tail of 0.1 +
// 0.2. Exponent form starts at 1E+15 and, on the small side, is used for 0.00001 but not yet for
// 0.0001.
TEST(Conversions, CStrWritesShortestNumbersAndFixedDates)
{
    // A date without a time omits the time, and day zero omits the date, so Date(0.0) is just
    // "00:00:00". The INT64_MIN row matters because that value has no positive counterpart in 64
    // bits, so code that negates first would overflow.
    check<QString>(
        {
            {Variant(), ""},
            {true, "True"},
            {false, "False"},
            {int16_t(-5), "-5"},
            {uint8_t(7), "7"},
            {0.1 + 0.2, "0.3"},
            {1.0 / 3.0, "0.333333333333333"},
            {2.0 / 3.0, "0.666666666666667"},
            {123456789012345.0, "123456789012345"},
            {1e15, "1E+15"},
            {1.5e300, "1.5E+300"},
            {0.0001, "0.0001"},
            {0.00001, "1E-05"},
            {-1.5e-7, "-1.5E-07"},
            {-0.0, "0"},
            {100.0, "100"},
            {Currency::fromScaled(125000), "12.5"},
            {Currency::fromScaled(-1), "-0.0001"},
            {Currency::fromScaled(1000000), "100"},
            {Currency::fromScaled(INT64_MIN), "-922337203685477.5808"},
            {Date(0.0), "00:00:00"},
            {Date(0.75), "18:00:00"},
            {Date(37442.0), "05/07/2002"},
            {Date(37442.5), "05/07/2002 12:00:00"},
            {Date(-1.25), "29/12/1899 06:00:00"},
            {Date(-657434.0), "01/01/0100"},
            {"Grüße", "Grüße"},
            {Null, {}, 94},
            {Missing, {}, 13},
            {Nothing, {}, 91},
            // No text ("INF", "NAN") for a value that no number reads back as.
            {HUGE_VAL, {}, 6},
            {-HUGE_VAL, {}, 6},
            {std::nan(""), {}, 6},
            {Date(HUGE_VAL), {}, 6},
            {Date(std::nan("")), {}, 6},
        },
        [](const Variant& v) { return CStr(v); });
}

TEST(Conversions, CDateReadsTheDocumentedForms)
{
    // 545 minutes out of 1440; the division has to be in floating point, or it would give 0.
    const double nineOhFive = (9 * 60 + 5) / 1440.0;
    // Slashed text is day first, so 05/07/2002 is 5 July, serial 37442. Impossible days are
    // refused, not rolled over as DateSerial does. Numeric text such as "37442" is no date, though
    // a numeric Variant is taken as a serial and raises 6 when it lies outside the calendar range.
    check<Date>(
        {
            {"05/07/2002", Date(37442.0)},
            {"5/7/2002", Date(37442.0)},
            {"5/7/02", Date(37442.0)},
            {"05/07/1999", DateSerial(1999, 7, 5)},
            {"5/7/45", DateSerial(1945, 7, 5)},
            {"05/07/2002 09:05", Date(37442.0 + nineOhFive)},
            {" 05/07/2002  09:05:00 ", Date(37442.0 + nineOhFive)},
            {"2002-07-05", Date(37442.0)},
            {"2002-07-05T09:05", Date(37442.0 + nineOhFive)},
            {"2002-07-05 09:05:00", Date(37442.0 + nineOhFive)},
            {"09:05", Date(nineOhFive)},
            {"29/12/1899 06:00:00", Date(-1.25)},
            {37442.5, Date(37442.5)},
            {int32_t(-1), Date(-1.0)},
            {Variant(), Date(0.0)},
            {"31/02/2002", {}, 13},
            {"2002-13-01", {}, 13},
            {"25:00", {}, 13},
            {"12:60", {}, 13},
            {"05.07.2002", {}, 13},
            {"07/05/2002 9am", {}, 13},
            {"37442", {}, 13},
            {"", {}, 13},
            {1e10, {}, 6},
            {-700000.0, {}, 6},
            {Null, {}, 94},
        },
        [](const Variant& v) { return CDate(v); });
}

TEST(Conversions, DateTextReadsBackWhatItWrites)
{
    // The serials cover a plain date, a date with time, a time alone, a day before day zero, and
    // the first and last days. Each falls on a whole second, since the text carries nothing finer.
    for (const double serial : {37442.0, 37442.5, 0.75, -1.25, -657434.0, 2958465.5}) {
        SCOPED_TRACE(serial);
        EXPECT_EQ(CDate(CStr(Date(serial))), Date(serial));
    }
}

// Val skips blanks even between digits and stops at the first character that does not fit, so text
// without a leading number gives 0 instead of error 13. An unfinished exponent is dropped: "1ex"
// gives 1, where CDbl refuses "1e".
TEST(Conversions, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        {"1 2 3", 123},     {"  -12abc", -12}, {"1.2.3", 1.2}, {"\t4\n5", 45}, {"1e3x", 1000},     {"1ex", 1},
        {"2d2", 200},       {".5", 0.5},       {"", 0},        {"abc", 0},     {"-", 0},           {"$5", 0},
        {"1,000", 1},       {"&H1F", 31},      {"&h1fz", 31},  {"&HFFFF", -1}, {"&H8000", -32768}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&O17", 15},      {"&O8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value);
    }
    EXPECT_EQ(errorOf([] { Val(QStringLiteral("1e400")); }), 6);
    // Nine hex digits need 33 bits, one more than the largest pattern accepted above.
    EXPECT_EQ(errorOf([] { Val(QStringLiteral("&H100000000")); }), 6);
}

// No row is both numeric and a date. A Date value is not numeric although CDbl converts it, and
// "1e999" is not numeric because it overflows.
TEST(Conversions, IsNumericAndIsDate)
{
    struct Case {
        Variant value;
        bool numeric;
        bool date;
    } const cases[] = {
        {Variant(), true, false},     {Null, false, false},         {Missing, false, false},
        {Nothing, false, false},      {true, true, false},          {1.5, true, false},
        {Currency(), true, false},    {Date(37442.0), false, true}, {"12", true, false},
        {" 1.5e3 ", true, false},     {"&H1F", true, false},        {"", false, false},
        {"12a", false, false},        {"1,000", false, false},      {"1e999", false, false},
        {"05/07/2002", false, true},  {"2002-07-05", false, true},  {"12:30", false, true},
        {"31/02/2002", false, false}, {"37442", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        EXPECT_EQ(IsNumeric(c.value), c.numeric);
        EXPECT_EQ(IsDate(c.value), c.date);
    }
}

TEST(Conversions, NumberTextIgnoresTheUserLocale)
{
    // A null name only queries the locale. The answer is copied into a string because later
    // setlocale calls may overwrite the buffer it points to.
    const std::string saved = setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE.utf8"}) {
        // setlocale returns null and changes nothing when the name is unknown, so localeconv is
        // consulted only for a locale that was really installed.
        if (setlocale(LC_ALL, name) && std::string(localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) {
        // GTEST_SKIP returns from the test, so the restore has to come first; a locale without a
        // decimal comma may have been installed by the loop.
        setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    // These stay EXPECT and not ASSERT: a fatal failure would return before the locale is restored
    // below.
    EXPECT_EQ(CStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(CDbl("2.25"), 2.25);
    EXPECT_EQ(Format(2.5, QStringLiteral("0.00")), QStringLiteral("2.50"));
    // A parser that followed the C locale would accept this text as 2.25 here.
    EXPECT_EQ(parseNumber(QStringLiteral("2,25")), std::nullopt);
    setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace vb
