/*
 * Checks the time and date arithmetic of MathFunctions, mostly through tables of inputs and
 * expected results run by parameterised tests. Separate tests cover the edges: overflow of 16-bit
 * results, values that are not dates, and the dates that mathDateDiffW writes back to its caller.
 * Two number formats occur and must not be mixed up: hours with minutes as the two decimals, where
 * 1.3 is 1:30, and true decimal hours, where it would be 1:18.
 */
#include "tests/fixtures/qt/RaisedError.h"

#include "common/MathFunctions.h"
#include "platform/vb/Clock.h"

#include <gtest/gtest.h>

namespace {

using quorvane::test::errorOf;
using namespace Qt::StringLiterals;
using TNCommon362::MathFunctions;
using vb::Date;
using vb::Variant;

// Day zero is 30 December 1899, so the tables use that date for a bare time of day.
Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return Date::fromParts(y, mo, d, h, mi, s);
}

struct NumberCase {
    double input;
    double expected;
};

class DoubleToTimeTest : public ::testing::TestWithParam<NumberCase> { };

// Results are compared exactly: they are read from text, as a client that compares them
// with a literal expects.
TEST_P(DoubleToTimeTest, GivesHoursAndMinutes)
{
    EXPECT_EQ(MathFunctions().mathDoubleToTime(GetParam().input), GetParam().expected);
}

// The fraction is turned into minutes and written as hundredths: 1.25 gives 0.25 * 60 = 15, so
// 1.15. Sixty minutes are not carried into the hour: 2.999 gives 59.94, rounded to 60, so 2.6.
// Halves go to the even minute: 7.5 becomes 8 and 22.5 becomes 22.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleToTimeTest,
                         ::testing::Values(NumberCase{1.5, 1.3}, NumberCase{1.25, 1.15}, NumberCase{7.75, 7.45},
                                           NumberCase{0.5, 0.3}, NumberCase{2.999, 2.6}, NumberCase{-2, -2},
                                           // minutes round half to even
                                           NumberCase{0.125, 0.08}, NumberCase{0.375, 0.22},
                                           NumberCase{32767.5, 32767.3}, NumberCase{-32768, -32768}));

// The hours must fit -32768 to 32767, otherwise error 6. A negative number with a fraction raises
// 13, type mismatch, while whole negative hours such as -2 pass.
TEST(DoubleToTime, FailsOutsideSixteenBitsAndForNegativeFractions)
{
    EXPECT_EQ(errorOf([] { MathFunctions().mathDoubleToTime(32768.0); }), 6);
    EXPECT_EQ(errorOf([] { MathFunctions().mathDoubleToTime(-32769.0); }), 6);
    EXPECT_EQ(errorOf([] { MathFunctions().mathDoubleToTime(-1.5); }), 13);
    EXPECT_EQ(errorOf([] { MathFunctions().mathDoubleToTime(-0.5); }), 13);
}

struct DateCase {
    Date input;
    double expected;
};

class TimeToDoubleTest : public ::testing::TestWithParam<DateCase> { };

TEST_P(TimeToDoubleTest, GivesDecimalHoursToFourPlaces)
{
    EXPECT_EQ(MathFunctions().mathTimeToDouble(GetParam().input), GetParam().expected);
}

// Only the time of day counts, and seconds are dropped: 23:59:59 gives 23 + 59 / 60 = 23.9833.
// 9:01 gives 9 + 1 / 60 = 9.0167.
INSTANTIATE_TEST_SUITE_P(Cases, TimeToDoubleTest,
                         ::testing::Values(DateCase{at(1899, 12, 30, 17), 17}, DateCase{at(2002, 7, 5, 9, 1), 9.0167},
                                           DateCase{at(1899, 12, 30, 23, 59, 59), 23.9833},
                                           DateCase{at(2002, 7, 5, 5, 3), 5.05}, DateCase{at(2002, 7, 5, 5, 7), 5.1167},
                                           DateCase{at(2002, 7, 5, 0, 30), 0.5}));

class MultipleHoursTest : public ::testing::TestWithParam<DateCase> { };

TEST_P(MultipleHoursTest, GivesHoursSinceDayZeroAndMinutes)
{
    EXPECT_EQ(MathFunctions().mathMultipleHours(GetParam().input), GetParam().expected);
}

// Whole days count as 24 hours each, so 2:30 on 31 December 1899 is 24 + 2 hours and 30 minutes,
// 26.3. Minutes keep two places: 5:05 is 5.05 and 5:50 is 5.5. The last case is 1365 days and 7
// hours, 1365 * 24 + 7 = 32767, the highest hour count that fits.
INSTANTIATE_TEST_SUITE_P(Cases, MultipleHoursTest,
                         ::testing::Values(DateCase{at(1899, 12, 30, 5), 5}, DateCase{at(1899, 12, 30, 5, 5), 5.05},
                                           DateCase{at(1899, 12, 30, 5, 50), 5.5},
                                           DateCase{at(1899, 12, 31, 2, 30), 26.3},
                                           DateCase{at(1899, 12, 31, 2, 5), 26.05},
                                           DateCase{at(1903, 9, 26, 7, 59), 32767.59}));

TEST(MultipleHours, OverflowsFrom32768Hours)
{
    // One minute after the last table case, where the count reaches 32768.
    EXPECT_EQ(errorOf([] { MathFunctions().mathMultipleHours(at(1903, 9, 26, 8, 0)); }), 6);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique in the table.
struct YearCase {
    const char* name;
    Variant date;
    QString expected;
};

class FinancialYearTest : public ::testing::TestWithParam<YearCase> { };

TEST_P(FinancialYearTest, GivesBothYearsOrNothing)
{
    EXPECT_EQ(MathFunctions().mathFinancialYear(GetParam().date), Variant(GetParam().expected));
}

// The year runs from 1 April to 31 March, so January to March belong to the year that began
// before. An empty variant converts to day zero, in December 1899. Text that is no date and Null
// give no years instead of raising an error, unlike in mathDateDiffW.
INSTANTIATE_TEST_SUITE_P(Cases, FinancialYearTest,
                         ::testing::Values(YearCase{"EndOfMarch", at(2002, 3, 31), u"2001/2002"_s},
                                           YearCase{"StartOfApril", at(2002, 4, 1), u"2002/2003"_s},
                                           YearCase{"January", at(2002, 1, 1), u"2001/2002"_s},
                                           YearCase{"December", at(2002, 12, 31, 23, 59), u"2002/2003"_s},
                                           YearCase{"EmptyIsDayZero", Variant(), u"1899/1900"_s},
                                           YearCase{"NotADate", Variant(u"abc"_s), u""_s},
                                           YearCase{"Null", Variant::null(), u""_s}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FinancialYear, MissingDateMeansToday)
{
    // Fixes today's date for as long as the object lives. The second clock takes over while the
    // first still exists, moving today from February past the April boundary.
    vb::ScopedClock clock(at(2010, 2, 10, 12));
    EXPECT_EQ(MathFunctions().mathFinancialYear(), Variant(u"2009/2010"_s));
    vb::ScopedClock later(at(2010, 5, 15, 12));
    EXPECT_EQ(MathFunctions().mathFinancialYear(Variant::missing()), Variant(u"2010/2011"_s));
}

struct WorkingDaysCase {
    const char* name;
    Date begin;
    Date end;
    int16_t expected;
};

class DateDiffWTest : public ::testing::TestWithParam<WorkingDaysCase> { };

TEST_P(DateDiffWTest, CountsMondayToFridayBothIncluded)
{
    // Named variables are needed because the function takes both dates by reference and may change
    // them.
    Variant begin = GetParam().begin;
    Variant end = GetParam().end;
    EXPECT_EQ(MathFunctions().mathDateDiffW(begin, end), Variant(GetParam().expected));
}

// Both ends count, so Monday to Friday is 5 and a single weekday is 1. Weekend ends move inwards:
// Sunday to Saturday counts Monday to Friday. The longest span is 6553 full weeks and one more
// Monday, 6553 * 5 + 1 = 32766, which still fits 16 bits.
INSTANTIATE_TEST_SUITE_P(Cases, DateDiffWTest,
                         ::testing::Values(WorkingDaysCase{"MondayToFriday", at(2002, 7, 1), at(2002, 7, 5), 5},
                                           WorkingDaysCase{"MondayToNextMonday", at(2002, 7, 1), at(2002, 7, 8), 6},
                                           WorkingDaysCase{"SameDay", at(2002, 7, 3), at(2002, 7, 3), 1},
                                           WorkingDaysCase{"FridayToMonday", at(2002, 7, 5), at(2002, 7, 8), 2},
                                           WorkingDaysCase{"SundayToSaturday", at(2002, 7, 7), at(2002, 7, 13), 5},
                                           WorkingDaysCase{"LongestSpan", at(2002, 7, 1), at(2128, 2, 2), 32766}),
                         [](const auto& info) { return std::string(info.param.name); });

// A begin on a weekend moves forward to Monday and an end moves back to Friday. Here they pass
// each other, to the 8th and the 5th, and the count is 0 rather than negative.
TEST(DateDiffW, WeekendAdjustmentsReachTheCaller)
{
    Variant begin = at(2002, 7, 6); // Saturday
    Variant end = at(2002, 7, 7); // Sunday
    EXPECT_EQ(MathFunctions().mathDateDiffW(begin, end), Variant(int16_t{0}));
    EXPECT_EQ(begin, Variant(at(2002, 7, 8)));
    EXPECT_EQ(end, Variant(at(2002, 7, 5)));
}

// The order is checked before the weekend adjustment, so both dates stay as given although each
// falls on a weekend.
TEST(DateDiffW, BeginAfterEndGivesZeroAndLeavesBothAlone)
{
    Variant begin = at(2002, 7, 7);
    Variant end = at(2002, 7, 6);
    EXPECT_EQ(MathFunctions().mathDateDiffW(begin, end), Variant(int16_t{0}));
    EXPECT_EQ(begin, Variant(at(2002, 7, 7)));
    EXPECT_EQ(end, Variant(at(2002, 7, 6)));
}

TEST(DateDiffW, ComparesDatesNotTheirTexts)
{
    // As texts "9/07/2002" sorts after "12/07/2002"; as dates the span is a working week.
    Variant begin = u"9/07/2002"_s;
    Variant end = u"12/07/2002"_s;
    // Read with the day first, this is Tuesday 9 to Friday 12 July, four days.
    EXPECT_EQ(MathFunctions().mathDateDiffW(begin, end), Variant(int16_t{4}));
    EXPECT_EQ(begin, Variant(u"9/07/2002"_s)) << "a weekday is not written back";
}

TEST(DateDiffW, RaisesForNullNonDatesAndOverlongSpans)
{
    Variant date = at(2002, 7, 1);
    Variant null = Variant::null();
    Variant text = u"abc"_s;
    // A week after the longest span in the table, 32766 + 5 = 32771 days, which is beyond 32767
    // and raises 6.
    Variant far = at(2128, 2, 9);
    // Null raises 94, invalid use of Null, and text that is no date raises 13, type mismatch.
    EXPECT_EQ(errorOf([&] { MathFunctions().mathDateDiffW(null, date); }), 94);
    EXPECT_EQ(errorOf([&] { MathFunctions().mathDateDiffW(date, text); }), 13);
    EXPECT_EQ(errorOf([&] { MathFunctions().mathDateDiffW(date, far); }), 6);
    Variant saturday = at(2002, 7, 6);
    // The begin date would be moved to Monday, but the bad end date must raise its error before
    // anything is written.
    EXPECT_EQ(errorOf([&] { MathFunctions().mathDateDiffW(saturday, null); }), 94);
    EXPECT_EQ(saturday, Variant(at(2002, 7, 6))) << "nothing is written before both arguments are dates";
}

} // namespace
