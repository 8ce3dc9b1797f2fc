/*
 * Checks a date type whose serial counts days from 30/12/1899 with the time of day in the
 * fraction, then the calendar functions built on it and the replaceable clock. Expected dates are
 * mostly built from calendar parts by a small helper, so the test that compares such dates with
 * plain serials underpins the other tables. Many rows lie before day zero, where the fraction
 * still runs forward from midnight and plain arithmetic on serials goes wrong.
 */
#include "platform/vb/Date.h"
#include "platform/vb/Clock.h"

#include "VbPrinters.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using quorvane::test::errorOf;

// 37438 is 7 * 5348 + 2, two weekdays after day zero, which is a Saturday.
constexpr double July1st2002 = 37438.0; // a Monday
// A double, so that expressions such as 86399.0 / SecondsPerDay give a fraction of a day.
constexpr double SecondsPerDay = 86400.0;

// Parts are refused, not rolled over, so a mistyped date in a table raises error 5 instead of
// quietly becoming another day.
Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return Date::fromParts(y, mo, d, h, mi, s);
}

// -2.75 splits into day -2, which is 28/12/1899, and 0.75 of a day, 18:00. A floor would give day
// -3 and 06:00 instead. The outermost rows are the first day and the last second of the supported
// range.
TEST(Date, DecomposesSerialsIncludingNegativeOnes)
{
    struct Case {
        double serial;
        DateParts parts;
    } const cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}},
        {1.0, {1899, 12, 31, 0, 0, 0}},
        {2.0, {1900, 1, 1, 0, 0, 0}},
        {61.0, {1900, 3, 1, 0, 0, 0}}, // 1900 is no leap year in the Gregorian calendar
        {July1st2002 + 0.75, {2002, 7, 1, 18, 0, 0}},
        // Before day zero the day is the integer part and the fraction's magnitude the time.
        {-1.25, {1899, 12, 29, 6, 0, 0}},
        {-1.5, {1899, 12, 29, 12, 0, 0}},
        {-0.5, {1899, 12, 30, 12, 0, 0}},
        {-2.75, {1899, 12, 28, 18, 0, 0}},
        {-657434.0, {100, 1, 1, 0, 0, 0}},
        {2958465.0 + 86399.0 / SecondsPerDay, {9999, 12, 31, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(Date(c.serial).parts(), c.parts);
    }
}

TEST(Date, TimeRoundsToTheNearestSecond)
{
    struct Case {
        double serial;
        DateParts parts;
    } const cases[] = {
        {1.0 + 43200.4 / SecondsPerDay, {1899, 12, 31, 12, 0, 0}},
        {1.0 + 43200.6 / SecondsPerDay, {1899, 12, 31, 12, 0, 1}},
        // Rounding up past midnight moves to the next day, also before day zero.
        {1.0 + 86399.6 / SecondsPerDay, {1900, 1, 1, 0, 0, 0}},
        {-1.0 - 86399.6 / SecondsPerDay, {1899, 12, 30, 0, 0, 0}},
        {-1.0 - 3599.7 / SecondsPerDay, {1899, 12, 29, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(Date(c.serial).parts(), c.parts);
    }
}

TEST(Date, BuildsFromPartsAndRefusesInvalidOnes)
{
    EXPECT_DOUBLE_EQ(at(2002, 7, 1).serial(), July1st2002);
    EXPECT_DOUBLE_EQ(at(1899, 12, 29, 6).serial(), -1.25);
    EXPECT_DOUBLE_EQ(at(1899, 12, 30, 12).serial(), 0.5);
    // The leap rule is applied per year: this date is refused, while 29/02/2000 below raises
    // nothing and gives 0.
    EXPECT_EQ(errorOf([] { at(2002, 2, 29); }), 5);
    EXPECT_EQ(errorOf([] { at(2002, 13, 1); }), 5);
    // Two-digit years are not expanded here, unlike in DateSerial, where 99 means 1999.
    EXPECT_EQ(errorOf([] { at(99, 12, 31); }), 5);
    EXPECT_EQ(errorOf([] { at(2002, 1, 1, 24); }), 5);
    EXPECT_EQ(errorOf([] { at(2000, 2, 29); }), 0);
    // One day past 31/12/9999. A serial out of range is an overflow (6), while impossible parts
    // are an invalid argument (5).
    EXPECT_EQ(errorOf([] { Date::fromSerial(2958466.0); }), 6);
    EXPECT_EQ(errorOf([] { Date::fromSerial(-657435.0); }), 6);
}

// Comparing raw serials would reverse the first pair, as -1.5 is the smaller number. Counted in
// seconds from day zero, -1.25 is -86400 + 21600 = -64800 and -1.5 is -86400 + 43200 = -43200,
// which gives the right order.
TEST(Date, ComparesAsPointsInTime)
{
    EXPECT_LT(Date(-1.25), Date(-1.5)); // 06:00 before 12:00 on 29/12/1899
    EXPECT_LT(Date(-1.5), Date(0.0));
    EXPECT_EQ(Date(-0.25), Date(0.25)); // both are 30/12/1899 06:00
}

TEST(Date, WeekdayCountsFromSunday)
{
    struct Case {
        Date date;
        int firstDay;
        int weekday;
    } const cases[] = {
        {Date(0.0), vbSunday, 7}, // day zero is a Saturday
        {Date(1.0), vbSunday, 1},         {Date(-1.5), vbSunday, 6},
        {Date(July1st2002), vbSunday, 2}, {Date(July1st2002 + 4.9), vbSunday, 6}, // Friday evening
        {Date(July1st2002), vbMonday, 1}, {Date(July1st2002 - 1), vbMonday, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.serial());
        EXPECT_EQ(Weekday(c.date, c.firstDay), c.weekday);
    }
}

// Month 0 is December of the year before, and day 0 is the last day of the month before, which
// makes (2002, 3, 0) the end of February. Years below 100 are expanded with the split between 29
// and 30: 29 becomes 2029, 30 becomes 1930.
TEST(Date, DateSerialRollsMonthsAndDaysOver)
{
    struct Case {
        int year, month, day;
        Date expected;
    } const cases[] = {
        {2002, 7, 1, at(2002, 7, 1)},     {2002, 13, 1, at(2003, 1, 1)},  {2002, 0, 1, at(2001, 12, 1)},
        {2002, 3, 0, at(2002, 2, 28)},    {2000, 3, 0, at(2000, 2, 29)},  {1900, 2, 29, at(1900, 3, 1)},
        {2002, 1, 365, at(2002, 12, 31)}, {2, 7, 5, at(2002, 7, 5)},      {29, 1, 1, at(2029, 1, 1)},
        {30, 1, 1, at(1930, 1, 1)},       {99, 12, 31, at(1999, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
        EXPECT_EQ(DateSerial(c.year, c.month, c.day), c.expected);
    }
    EXPECT_EQ(errorOf([] { DateSerial(10000, 1, 1); }), 5);
    // The range is tested on the rolled result: day 0 of January 100 is 31/12/99, one day too
    // early.
    EXPECT_EQ(errorOf([] { DateSerial(100, 1, 0); }), 5);
}

// The hour -1 has to become 23:00 on 29/12/1899, serial about -1.958. A plain -1/24 would read as
// 01:00 on 30/12/1899.
TEST(Date, TimeSerialRollsOverIntoDays)
{
    EXPECT_EQ(TimeSerial(9, 5, 3), at(1899, 12, 30, 9, 5, 3));
    EXPECT_EQ(TimeSerial(0, 90, 0), at(1899, 12, 30, 1, 30));
    EXPECT_EQ(TimeSerial(25, 0, 0), at(1899, 12, 31, 1));
    EXPECT_EQ(TimeSerial(-1, 0, 0), at(1899, 12, 29, 23));
}

// Month, quarter and year steps keep the day where they can and otherwise take the last day of the
// target month, so 31 January plus one month is 28 February. Hours before day zero must move
// forward in time: adding 1/24 to -1.25 directly would give 05:00, not 07:00.
TEST(Date, DateAddMovesByTheInterval)
{
    struct Case {
        const char* interval;
        int number;
        Date from;
        Date expected;
    } const cases[] = {
        {"d", 1, at(2002, 1, 31, 10, 30), at(2002, 2, 1, 10, 30)},
        {"D", -1, at(1899, 12, 30, 6), at(1899, 12, 29, 6)},
        {"ww", 2, at(2002, 7, 1), at(2002, 7, 15)},
        {"m", 1, at(2002, 1, 31), at(2002, 2, 28)},
        {"m", -13, at(2002, 3, 31), at(2001, 2, 28)},
        {"yyyy", 1, at(2000, 2, 29), at(2001, 2, 28)},
        {"q", 1, at(2002, 11, 30), at(2003, 2, 28)},
        {"h", 1, Date(-1.25), at(1899, 12, 29, 7)},
        {"h", 20, Date(-1.25), at(1899, 12, 30, 2)},
        {"n", 90, at(2002, 7, 1, 23), at(2002, 7, 2, 0, 30)},
        {"s", -1, Date(0.0), at(1899, 12, 29, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << ' ' << c.number << ' ' << c.from.serial());
        EXPECT_EQ(DateAdd(QString::fromLatin1(c.interval), c.number, c.from), c.expected);
    }
    EXPECT_EQ(errorOf([] { DateAdd(QStringLiteral("x"), 1, Date()); }), 5);
    // A result outside the calendar raises 5 here, where Date::fromSerial raises 6.
    EXPECT_EQ(errorOf([] { DateAdd(QStringLiteral("d"), 1, at(9999, 12, 31)); }), 5);
    // This lands in the year 2, which is refused and not expanded to 2002.
    EXPECT_EQ(errorOf([] { DateAdd(QStringLiteral("yyyy"), -2000, at(2002, 1, 1)); }), 5);
}

// The count is of unit boundaries passed, not of time elapsed: two minutes across midnight are one
// day, while 10:00 to 10:59:59 is zero hours. Swapping the dates turns the sign.
TEST(Date, DateDiffCountsBoundariesCrossed)
{
    struct Case {
        const char* interval;
        Date first;
        Date second;
        int32_t expected;
    } const cases[] = {
        {"d", at(2002, 7, 1, 23, 59), at(2002, 7, 2, 0, 1), 1},
        {"d", at(2002, 7, 2), at(2002, 7, 1, 12), -1},
        {"d", Date(-1.75), Date(0.25), 1},
        {"h", at(2002, 7, 1, 10, 59), at(2002, 7, 1, 11, 0), 1},
        {"h", at(2002, 7, 1, 10, 0), at(2002, 7, 1, 10, 59, 59), 0},
        {"h", at(2002, 7, 1, 23), at(2002, 7, 2, 1), 2},
        {"h", at(2002, 7, 2, 1), at(2002, 7, 1, 23), -2},
        // 29/12/1899 06:00 to 30/12/1899 06:00: one day, whatever the serials' difference.
        {"h", Date(-1.25), Date(0.25), 24},
        {"h", Date(-1.25), Date(-1.5), 6},
        {"n", at(2002, 7, 1, 10, 0, 59), at(2002, 7, 1, 10, 1), 1},
        {"s", Date(-1.0 - 86399.0 / SecondsPerDay), Date(0.0), 1},
        {"m", at(2002, 1, 31), at(2002, 2, 1), 1},
        {"yyyy", at(2001, 12, 31), at(2002, 1, 1), 1},
        // "ww": Sundays after the first date up to and including the second.
        {"ww", at(2002, 7, 1), at(2002, 7, 5), 0},
        {"ww", at(2002, 7, 1), at(2002, 7, 8), 1},
        {"ww", at(2002, 7, 7), at(2002, 7, 13), 0}, // the first Sunday does not count
        {"ww", at(2002, 7, 6), at(2002, 7, 7), 1}, // the second one does
        {"ww", at(2002, 7, 7), at(2002, 7, 14), 1},
        {"ww", at(2002, 7, 8), at(2002, 7, 1), -1},
        {"ww", at(2002, 7, 1), at(2002, 7, 29), 4},
        {"ww", Date(0.0), Date(1.0), 1},
        {"ww", Date(-8.0), Date(0.0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << ' ' << c.first.serial() << " -> " << c.second.serial());
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.first, c.second), c.expected);
    }
}

TEST(Date, DateDiffRaisesForUnknownIntervalsAndOverflow)
{
    EXPECT_EQ(errorOf([] { DateDiff(QStringLiteral("x"), Date(), Date()); }), 5);
    // That century has 36524 days or 3155673600 seconds, more than a signed 32-bit result can
    // hold. The 60 years below need 1893456000 and fit.
    EXPECT_EQ(errorOf([] { DateDiff(QStringLiteral("s"), at(1900, 1, 1), at(2000, 1, 1)); }), 6);
    EXPECT_EQ(errorOf([] { DateDiff(QStringLiteral("s"), at(1970, 1, 1), at(2030, 1, 1)); }), 0);
}

TEST(Date, ConvertsToAndFromQtDates)
{
    const Date d = at(2002, 7, 5, 9, 5, 3);
    EXPECT_EQ(d.toQDateTime(), QDateTime(QDate(2002, 7, 5), QTime(9, 5, 3)));
    EXPECT_EQ(Date::fromQDateTime(d.toQDateTime()), d);
    // The way back has to build the split form for days before day zero: day -1 and a quarter day
    // give -1.25, not -0.75.
    EXPECT_EQ(Date::fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))).serial(), -1.25);
    EXPECT_EQ(d.datePart(), at(2002, 7, 5));
    // The time part sits on day zero, so it equals what TimeSerial gives.
    EXPECT_EQ(d.timePart(), TimeSerial(9, 5, 3));
}

TEST(Clock, NowTodayAndTimeReadTheInstalledClock)
{
    const Date moment = at(2002, 7, 5, 9, 5, 3);
    {
        // The fixed time holds only while this object lives; the inner braces end it before the
        // wall clock is read below.
        ScopedClock clock(moment);
        EXPECT_EQ(Now(), moment);
        EXPECT_EQ(Today(), at(2002, 7, 5));
        EXPECT_EQ(Time(), TimeSerial(9, 5, 3));
    }
    // The wall clock is back and ticks in whole seconds.
    const Date now = Now();
    EXPECT_GT(Year(now), 2020);
    // Going through whole seconds would change the serial if Now carried a fraction of a second.
    EXPECT_DOUBLE_EQ(now.serial(), Date::fromSeconds(now.seconds()).serial());
}

} // namespace
} // namespace vb
