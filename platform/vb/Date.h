#pragma once
#include <QDateTime>
#include <QString>

#include <compare>
#include <cstdint>

namespace vb {

// A date and time broken into its calendar fields, the time rounded to the nearest second.
struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateParts&, const DateParts&) = default;
};

// VB's Date: an OLE date, the number of days since 30 December 1899 (day zero, a Saturday) as
// a double, the time of day as the fraction. Before day zero the integer part, truncated toward
// zero, is the day and the magnitude of the fraction is the time: -1.25 is 29/12/1899 06:00.
// The calendar is the proleptic Gregorian one; valid dates run from 01/01/0100 to 31/12/9999.
class Date {
public:
    static constexpr double MinSerial = -657434.0; // 01/01/0100 00:00:00
    static constexpr double MaxSerial = 2958465.0; // 31/12/9999 (the day; its times are valid too)

    constexpr Date() = default;
    // Takes the serial as it is; fromSerial checks the range.
    constexpr explicit Date(double serial) : m_serial(serial) { }

    // Raises error 6 (overflow) for a serial outside the valid dates.
    static Date fromSerial(double serial);
    // Exact fields (month 1-12, day within the month, 0-23, 0-59, 0-59); raises error 5 otherwise.
    static Date fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // A point in time counted in whole seconds from day zero's midnight (negative before it).
    static Date fromSeconds(int64_t secondsSinceDayZero);
    // Local wall-clock fields of the value; an invalid QDateTime raises error 5.
    static Date fromQDateTime(const QDateTime& value);

    constexpr double serial() const { return m_serial; }
    // Whole seconds from day zero's midnight, the time of day rounded to the nearest second.
    int64_t seconds() const;
    // The calendar day (days from day zero) and the second of that day, after rounding.
    int64_t dayNumber() const;
    int secondOfDay() const;

    DateParts parts() const;
    QDate date() const;
    QTime time() const;
    QDateTime toQDateTime() const; // local time

    // The date alone (midnight) and the time alone (on day zero), as DateValue and TimeValue give.
    Date datePart() const;
    Date timePart() const;

    // Ordered and compared as points in time, so that negative dates sort correctly
    // (-1.5, 29/12/1899 12:00, is later than -1.25, 29/12/1899 06:00).
    friend bool operator==(const Date& a, const Date& b) { return a.linearDays() == b.linearDays(); }
    friend auto operator<=>(const Date& a, const Date& b) { return a.linearDays() <=> b.linearDays(); }

private:
    double linearDays() const;

    double m_serial = 0.0;
};

// VB's FirstDayOfWeek values.
enum VbDayOfWeek : int { vbSunday = 1, vbMonday, vbTuesday, vbWednesday, vbThursday, vbFriday, vbSaturday };

int Year(const Date& value);
int Month(const Date& value);
int Day(const Date& value);
int Hour(const Date& value);
int Minute(const Date& value);
int Second(const Date& value);
// 1 for firstDayOfWeek (Sunday by default) up to 7.
int Weekday(const Date& value, int firstDayOfWeek = vbSunday);

// Month and day roll over into the neighbouring months and years (month 13 is January of the
// next year, day 0 the last day of the month before); years 0-29 mean 2000-2029 and 30-99 mean
// 1930-1999. A result outside the valid dates raises error 5.
Date DateSerial(int year, int month, int day);
// Hours, minutes and seconds roll over into days; a negative total lies before day zero
// (TimeSerial(-1, 0, 0) is 29/12/1899 23:00).
Date TimeSerial(int hour, int minute, int second);

// Intervals (case ignored): "yyyy" year, "q" quarter, "m" month, "y" / "d" / "w" day,
// "ww" week, "h" hour, "n" minute, "s" second. Unknown intervals raise error 5.
// Month-based steps keep the day where the month has it and use the month's last day otherwise.
// Results are whole seconds; a result outside the valid dates raises error 5.
Date DateAdd(const QString& interval, int32_t number, const Date& value);

// Counts the interval's boundaries crossed from first to second (negative when second is
// earlier): "h" from 10:59 to 11:00 is 1. "ww" counts the firstDayOfWeek days (Sundays by
// default) after first up to and including second; "w" counts whole seven-day spans.
// Raises error 5 for an unknown interval and 6 when the count does not fit 32 bits.
int32_t DateDiff(const QString& interval, const Date& first, const Date& second, int firstDayOfWeek = vbSunday);

} // namespace vb
