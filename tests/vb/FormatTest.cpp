/*
 * Runs Format over tables of value, pattern and expected text, then over inputs that have to raise
 * an error. The pattern, not the type of the value, decides how the value is read: a Date under a
 * number pattern prints its serial, and a number under a date pattern prints a day. Text that
 * cannot be read in the way the pattern asks comes back unchanged.
 */
#include "platform/vb/Format.h"

#include "VbPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vb {
namespace {

// Pattern and expected text are plain UTF-8 literals, which check converts, to keep the rows
// short.
struct Case {
    Variant value;
    const char* pattern;
    const char* expected;
};

// The braced list lives until the call ends, so the rows can be walked without copying them into a
// container.
void check(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.value) << " with \"" << c.pattern << '"');
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
    }
}

// A 0 always prints a digit and a # only a significant one, so 0 under "#" is empty and 5 under
// "#.##" keeps its point as "5.". Places are a minimum: 12345 under "0000" loses nothing, and the
// sign takes no place.
TEST(Format, NumberPatterns)
{
    // Ties go away from zero, so 2.5 gives "3" where CInt gives 2. Rounding the 15-digit decimal
    // form matters for 1.005, whose binary value lies slightly below the tie and would otherwise
    // give "1.00". A result that rounds to zero loses its sign, and Null gives empty text instead
    // of error 94.
    check({
        {7, "0", "7"},
        {7, "00", "07"},
        {7, "0000", "0007"},
        {12345, "0000", "12345"},
        {int16_t(-7), "000", "-007"},
        {0, "#", ""},
        {5, "#", "5"},
        {0, "0", "0"},
        {3.14159, "0.00", "3.14"},
        {2.0, "0.00", "2.00"},
        {0.5, "#.00", ".50"},
        {5, "#.##", "5."},
        {1.5, "0.0#", "1.5"},
        {1.234, "0.0#", "1.23"},
        // Format rounds half away from zero on the 15-digit decimal form.
        {2.5, "0", "3"},
        {3.5, "0", "4"},
        {-2.5, "0", "-3"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {9.999, "0.00", "10.00"},
        {99.5, "00", "100"},
        {-0.001, "0.00", "0.00"},
        {0.0004, "0", "0"},
        {1e20, "0", "100000000000000000000"},
        {1.5e-7, "0.00", "0.00"},
        {"7", "00", "07"},
        {" 12.5 ", "0.00", "12.50"},
        {"Ref", "0", "Ref"},
        {true, "0", "-1"},
        {Currency::fromScaled(125000), "0.00", "12.50"},
        {Date(37442.5), "0.0", "37442.5"},
        {3.5, "0.0 kg", "3.5 kg"},
        {3.5, "(0)", "(4)"},
        {Variant(), "0", ""},
        {Variant::null(), "0000", ""},
        {1.5, "", "1.5"},
    });
}

// The letter m is a month unless an hour comes right before it, with or without a separator
// between, so "hh mm" prints minutes but "mm hh" the month; n is minutes in either place. Letters
// are matched in any case, and a backslash or quotes make them literal.
TEST(Format, DatePatterns)
{
    const Variant when = Date::fromParts(2002, 7, 5, 9, 5, 3);
    check({
        {when, "dd/mm/yyyy", "05/07/2002"},
        {when, "yyyymmdd", "20020705"},
        {when, "hh:nn:ss", "09:05:03"},
        {when, "dd/mm/yyyy hh:nn", "05/07/2002 09:05"},
        {when, "d/m/yy", "5/7/02"},
        {when, "h:n:s", "9:5:3"},
        {when, "DD-MM-YYYY", "05-07-2002"},
        {when, "yyyy-mm-dd", "2002-07-05"},
        // "mm" right after an hour means minutes, as in VB.
        {when, "hh:mm", "09:05"},
        {when, "hh mm", "09 05"},
        {when, "mm hh", "07 09"},
        {when, "\\d dd", "d 05"},
        {when, "\"day\" d", "day 5"},
        {Date(-1.25), "dd/mm/yyyy hh:nn", "29/12/1899 06:00"},
        {37442.0, "yyyymmdd", "20020705"},
        {"05/07/2002", "yyyymmdd", "20020705"},
        {"2002-07-05 18:30", "hh:nn", "18:30"},
        {"next week", "dd", "next week"},
    });
}

// Both plain numbers and dates are tried, with the empty pattern too, so the error cannot depend
// on which formatting path the pattern selects.
TEST(Format, NonFiniteValuesOverflowWithEveryPattern)
{
    for (const Variant& value : {Variant(HUGE_VAL), Variant(-HUGE_VAL), Variant(std::nan("")), Variant(Date(HUGE_VAL)),
                                 Variant(Date(-HUGE_VAL)), Variant(Date(std::nan("")))}) {
        for (const char* pattern : {"0", "0000", "#.00", "dd/mm/yyyy", ""}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(value) << " with \"" << pattern << '"');
            EXPECT_EQ(quorvane::test::errorOf([&] { Format(value, QString::fromLatin1(pattern)); }), 6);
        }
    }
}

// Literals before or after the digits are fine, as in "(0)" or "0.0 kg"; only a literal that
// splits the placeholders raises 5.
TEST(Format, LiteralsBetweenNumberPlaceholdersAreRefused)
{
    EXPECT_EQ(quorvane::test::errorOf([] { Format(1234, QStringLiteral("00-00")); }), 5);
}

} // namespace
} // namespace vb
