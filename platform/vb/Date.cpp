/*
 * Does VB date arithmetic on a serial: a double whose whole part is the day and whose fraction is
 * the time. Before day zero the fraction still counts forward through its day, so -1.25 is day -1
 * at 06:00. Calculations therefore go through seconds(), a linear count of whole seconds, which
 * floorDiv and floorMod split into day and second; fromDayAndSecond turns these back into a
 * range-checked serial. Calendar fields come from civilFromDay and return through dayFromCivil.
 */
#include "platform/vb/Date.h"

#include "platform/vb/Error.h"

#include <cmath>
#include <limits>

namespace vb {

namespace {

constexpr int64_t SecondsPerDay = 86400;
// Days from 1 March of year 0 to 1 January 1970, and from 1970 back to day zero.
constexpr int64_t CivilEpochShift = 719468;
constexpr int64_t UnixDayOfDayZero = -25569;

int64_t floorDiv(int64_t a, int64_t b)
{
    // C++ division truncates toward zero. Stepping down when the signs differ makes -1 / 86400
    // give -1, so the second before day zero falls in day -1, where floorMod places it at 86399.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// Proleptic Gregorian day counting (days since day zero), valid for any year.
int64_t dayFromCivil(int64_t year, int month, int day)
{
    // Starting years in March puts the leap day last, so one formula gives the days before each
    // month. 1 January 1970 becomes year 1969 in era 4 with doy 306 and doe 135080: 584388 +
    // 135080 - 719468 + 25569 gives day 25569.
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - CivilEpochShift - UnixDayOfDayZero;
}

void civilFromDay(int64_t dayNumber, int& year, int& month, int& day)
{
    const int64_t z = dayNumber + UnixDayOfDayZero + CivilEpochShift;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. For doe 135080, (135080 - 92 + 3 - 0) / 365
    // gives 369, which leaves doy 306 and mp 10, so 1 January; the year goes up by one for January
    // and February.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool leapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int64_t year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : lengths[month - 1];
}

bool inRange(double serial)
{
    // The limits are open and a day wider than the serials named, leaving room for the time of day
    // on the first and last day. NaN fails the comparisons and so is out of range.
    return serial > Date::MinSerial - 1.0 && serial < Date::MaxSerial + 1.0;
}

// Builds a date from a calendar day and a second of that day; raises `error` when out of range.
Date fromDayAndSecond(int64_t dayNumber, int64_t second, int32_t error)
{
    const double fraction = static_cast<double>(second) / SecondsPerDay;
    // Before day zero the fraction is taken away: day -1 with second 21600 gives -1.25, not -0.75.
    const double serial =
        dayNumber >= 0 ? static_cast<double>(dayNumber) + fraction : static_cast<double>(dayNumber) - fraction;
    if (!inRange(serial))
        throw Error(error);
    return Date(serial);
}

Date fromSecondsChecked(int64_t seconds, int32_t error)
{
    return fromDayAndSecond(floorDiv(seconds, SecondsPerDay), floorMod(seconds, SecondsPerDay), error);
}

Date addMonths(const Date& value, int64_t months)
{
    const DateParts p = value.parts();
    // A running month count needs no special case at a year's end: January 2023 less one month is
    // 24275, which splits into 2022 and December.
    const int64_t index = int64_t(p.year) * 12 + (p.month - 1) + months;
    const int64_t year = floorDiv(index, 12);
    const int month = static_cast<int>(floorMod(index, 12)) + 1;
    if (year < 100 || year > 9999)
        throw Error(5);
    // 31 January plus one month ends on 28 or 29 February instead of running into March.
    const int day = std::min(p.day, daysInMonth(year, month));
    return fromDayAndSecond(dayFromCivil(year, month, day), value.secondOfDay(), 5);
}

int32_t checkedCount(int64_t count)
{
    if (count < std::numeric_limits<int32_t>::min() || count > std::numeric_limits<int32_t>::max())
        throw Error(6);
    return static_cast<int32_t>(count);
}

} // namespace

Date Date::fromSerial(double serial)
{
    if (!inRange(serial))
        throw Error(6);
    return Date(serial);
}

Date Date::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before daysInMonth uses it as an array index, so the order matters.
    // Unlike in DateSerial, no field carries over.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0
        || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw Error(5);
    return fromDayAndSecond(dayFromCivil(year, month, day), int64_t(hour) * 3600 + minute * 60 + second, 5);
}

Date Date::fromSeconds(int64_t secondsSinceDayZero)
{
    return fromSecondsChecked(secondsSinceDayZero, 6);
}

Date Date::fromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        throw Error(5);
    const QDate d = value.date();
    const QTime t = value.time();
    const Date day = fromParts(d.year(), d.month(), d.day());
    const double fraction = t.msecsSinceStartOfDay() / (1000.0 * SecondsPerDay);
    return Date(day.serial() >= 0 ? day.serial() + fraction : day.serial() - fraction);
}

int64_t Date::seconds() const
{
    if (!inRange(m_serial))
        throw Error(6);
    const double day = std::trunc(m_serial);
    // Binary fractions seldom give a whole second, hence the rounding. A fraction close enough to
    // 1 gives 86400 and carries into the next day; dayNumber and secondOfDay both start from this
    // result, so they agree on the carry.
    const auto second = static_cast<int64_t>(std::round(std::fabs(m_serial - day) * SecondsPerDay));
    return static_cast<int64_t>(day) * SecondsPerDay + second;
}

int64_t Date::dayNumber() const
{
    return floorDiv(seconds(), SecondsPerDay);
}

int Date::secondOfDay() const
{
    return static_cast<int>(floorMod(seconds(), SecondsPerDay));
}

DateParts Date::parts() const
{
    DateParts p;
    civilFromDay(dayNumber(), p.year, p.month, p.day);
    const int s = secondOfDay();
    p.hour = s / 3600;
    p.minute = s / 60 % 60;
    p.second = s % 60;
    return p;
}

QDate Date::date() const
{
    const DateParts p = parts();
    return QDate(p.year, p.month, p.day);
}

QTime Date::time() const
{
    return QTime::fromMSecsSinceStartOfDay(secondOfDay() * 1000);
}

QDateTime Date::toQDateTime() const
{
    return QDateTime(date(), time());
}

Date Date::datePart() const
{
    return fromDayAndSecond(dayNumber(), 0, 6);
}

Date Date::timePart() const
{
    return fromDayAndSecond(0, secondOfDay(), 6);
}

double Date::linearDays() const
{
    if (m_serial >= 0)
        return m_serial;
    const double day = std::trunc(m_serial);
    // -1.25 becomes -1 + 0.25 = -0.75, so differences between results are elapsed days.
    return day + (day - m_serial);
}

int Year(const Date& value)
{
    return value.parts().year;
}
int Month(const Date& value)
{
    return value.parts().month;
}
int Day(const Date& value)
{
    return value.parts().day;
}
int Hour(const Date& value)
{
    return value.secondOfDay() / 3600;
}
int Minute(const Date& value)
{
    return value.secondOfDay() / 60 % 60;
}
int Second(const Date& value)
{
    return value.secondOfDay() % 60;
}

// The result counts from firstDayOfWeek as 1. Day 1, a Sunday, gives 1 when the week starts on 1;
// when it starts on 2, floorMod(-1, 7) + 1 gives 7.
int Weekday(const Date& value, int firstDayOfWeek)
{
    if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday)
        throw Error(5);
    // Day 1 is a Sunday, so day n falls on weekday n counted from Sunday.
    return static_cast<int>(floorMod(value.dayNumber() - firstDayOfWeek, 7)) + 1;
}

Date DateSerial(int year, int month, int day)
{
    if (year >= 0 && year <= 29)
        year += 2000;
    else if (year >= 30 && year <= 99)
        year += 1900;
    // Months outside 1 to 12 carry into the year: month 13 of 2024 becomes January 2025.
    const int64_t index = int64_t(year) * 12 + (int64_t(month) - 1);
    const int64_t y = floorDiv(index, 12);
    const int m = static_cast<int>(floorMod(index, 12)) + 1;
    if (y < 100 || y > 9999)
        throw Error(5);
    // The day is an offset from the first of the month, so day 0 of March 2024 gives 29 February.
    return fromDayAndSecond(dayFromCivil(y, m, 1) + (int64_t(day) - 1), 0, 5);
}

Date TimeSerial(int hour, int minute, int second)
{
    // Fields may exceed their usual range: 25 hours make 90000 seconds, which is day 1 at 01:00.
    return fromSecondsChecked(int64_t(hour) * 3600 + int64_t(minute) * 60 + second, 5);
}

Date DateAdd(const QString& interval, int32_t number, const Date& value)
{
    const QString i = interval.toLower();
    int64_t step = 0;
    if (i == u"yyyy")
        return addMonths(value, int64_t(number) * 12);
    if (i == u"q")
        return addMonths(value, int64_t(number) * 3);
    if (i == u"m")
        return addMonths(value, number);
    if (i == u"d" || i == u"y" || i == u"w")
        step = SecondsPerDay;
    else if (i == u"ww")
        step = 7 * SecondsPerDay;
    else if (i == u"h")
        step = 3600;
    else if (i == u"n")
        step = 60;
    else if (i == u"s")
        step = 1;
    else
        throw Error(5);
    return fromSecondsChecked(value.seconds() + step * number, 5);
}

// Apart from "w", counts boundaries crossed, not time elapsed: 31 December to the next day is 1
// for "yyyy". The count is negative when second is the earlier date.
int32_t DateDiff(const QString& interval, const Date& first, const Date& second, int firstDayOfWeek)
{
    const QString i = interval.toLower();
    const int64_t s1 = first.seconds();
    const int64_t s2 = second.seconds();
    const int64_t d1 = floorDiv(s1, SecondsPerDay);
    const int64_t d2 = floorDiv(s2, SecondsPerDay);
    if (i == u"yyyy" || i == u"q" || i == u"m") {
        const DateParts a = first.parts();
        const DateParts b = second.parts();
        if (i == u"yyyy")
            return b.year - a.year;
        const int64_t months = (int64_t(b.year) * 12 + b.month) - (int64_t(a.year) * 12 + a.month);
        if (i == u"m")
            return checkedCount(months);
        return checkedCount((int64_t(b.year) * 4 + (b.month - 1) / 3) - (int64_t(a.year) * 4 + (a.month - 1) / 3));
    }
    if (i == u"d" || i == u"y")
        return checkedCount(d2 - d1);
    // Whole spans of seven days: Saturday to Sunday gives 0 here, but 1 for "ww" with weeks
    // starting on Sunday.
    if (i == u"w")
        return checkedCount((d2 - d1) / 7);
    if (i == u"ww") {
        if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday)
            throw Error(5);
        // Weeks are numbered so that each starts on a firstDayOfWeek day.
        return checkedCount(floorDiv(d2 - firstDayOfWeek, 7) - floorDiv(d1 - firstDayOfWeek, 7));
    }
    if (i == u"h")
        return checkedCount(floorDiv(s2, 3600) - floorDiv(s1, 3600));
    if (i == u"n")
        return checkedCount(floorDiv(s2, 60) - floorDiv(s1, 60));
    if (i == u"s")
        return checkedCount(s2 - s1);
    throw Error(5);
}

} // namespace vb
