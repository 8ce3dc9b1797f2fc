#include "common/MathFunctions.h"

#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <cmath>
#include <limits>

namespace TNCommon362 {

namespace {

constexpr int32_t Overflow = 6;

// A value held in a VB Integer: outside -32,768 to 32,767 it overflows.
int16_t integer16(double value)
{
    if (!(value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max()))
        throw vb::Error(Overflow);
    return static_cast<int16_t>(value);
}

// Whole units, a half to the even neighbour (the rounding mode of the floating-point unit).
double roundHalfEven(double value)
{
    return std::nearbyint(value);
}

// "<whole>.<part>" with the part zero-padded to `digits`, read as a number. A negative part
// keeps its sign inside the text, which then does not read as a number (13).
double numberFromParts(int whole, long long part, int digits)
{
    QString fraction = QString::number(part);
    if (part >= 0)
        fraction = fraction.rightJustified(digits, u'0');
    return vb::CDbl(vb::Variant(QString::number(whole) + u'.' + fraction));
}

} // namespace

double MathFunctions::mathDoubleToTime(double dblTime) const
{
    const int16_t hours = integer16(std::trunc(dblTime));
    const double minutes = roundHalfEven((dblTime - hours) * 60);
    return numberFromParts(hours, static_cast<long long>(minutes), 2);
}

double MathFunctions::mathTimeToDouble(const vb::Date& dtmTime) const
{
    const double fraction = roundHalfEven(vb::Minute(dtmTime) * (100.0 / 60.0) * 100.0);
    return numberFromParts(vb::Hour(dtmTime), static_cast<long long>(fraction), 4);
}

double MathFunctions::mathMultipleHours(const vb::Date& dtmTime) const
{
    const int16_t hours = integer16(vb::DateDiff(QStringLiteral("h"), vb::Date(0.0), dtmTime));
    return numberFromParts(hours, vb::Minute(dtmTime), 2);
}

vb::Variant MathFunctions::mathFinancialYear(const vb::Variant& pDate) const
{
    // Every failure is passed over: what cannot be read as a date gives "".
    try {
        const vb::Date date = pDate.isMissing() ? vb::Today() : vb::CDate(pDate);
        const int year = vb::Year(date);
        if (vb::Month(date) < 4)
            return QString::number(year - 1) + u'/' + QString::number(year);
        return QString::number(year) + u'/' + QString::number(year + 1);
    } catch (const vb::Error&) {
        return QString();
    }
}

vb::Variant MathFunctions::mathDateDiffW(vb::Variant& BegDate, vb::Variant& EndDate) const
{
    vb::Date begin = vb::CDate(BegDate);
    vb::Date end = vb::CDate(EndDate);
    if (begin > end)
        return int16_t{0};

    // Each adjustment reaches the caller as it is made.
    switch (vb::Weekday(begin)) {
    case vb::vbSunday:
        begin = vb::DateAdd(QStringLiteral("d"), 1, begin);
        BegDate = begin;
        break;
    case vb::vbSaturday:
        begin = vb::DateAdd(QStringLiteral("d"), 2, begin);
        BegDate = begin;
        break;
    default: break;
    }
    switch (vb::Weekday(end)) {
    case vb::vbSunday:
        end = vb::DateAdd(QStringLiteral("d"), -2, end);
        EndDate = end;
        break;
    case vb::vbSaturday:
        end = vb::DateAdd(QStringLiteral("d"), -1, end);
        EndDate = end;
        break;
    default: break;
    }

    // 16-bit arithmetic, step by step, as the count was kept.
    const int16_t weeks = integer16(vb::DateDiff(QStringLiteral("ww"), begin, end, vb::vbSunday));
    int16_t days = integer16(5.0 * weeks);
    days = integer16(double(days) + vb::Weekday(end));
    days = integer16(double(days) - vb::Weekday(begin));
    days = integer16(double(days) + 1);
    return days;
}

const com::MemberTable& MathFunctions::members() const
{
    using com::Args;
    static const com::MemberTable table =
        com::Members<MathFunctions>()
            .method("mathDoubleToTime", {{"dblTime", true}},
                    [](MathFunctions& self, Args a) { return self.mathDoubleToTime(vb::CDbl(a[0])); })
            .method("mathFinancialYear", {{"pDate", true, true}},
                    [](MathFunctions& self, Args a) { return self.mathFinancialYear(a[0]); })
            .method("mathMultipleHours", {{"dtmTime", true}},
                    [](MathFunctions& self, Args a) { return self.mathMultipleHours(vb::CDate(a[0])); })
            .method("mathTimeToDouble", {{"dtmTime", true}},
                    [](MathFunctions& self, Args a) { return self.mathTimeToDouble(vb::CDate(a[0])); })
            .method("mathDateDiffW", {{"BegDate", true}, {"EndDate", true}},
                    [](MathFunctions& self, Args a) { return self.mathDateDiffW(a[0], a[1]); });
    return table;
}

} // namespace TNCommon362
