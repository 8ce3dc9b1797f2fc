/*
 * Turns a Variant into a wanted VB type or raises a numbered error. Numeric results run through
 * number, which reads the value as a double; the whole-number conversions add roundedWithin for
 * rounding and range. CStr formats each kind itself, while CCur and CDate pick out the kinds they
 * treat specially and leave the rest to number. IsNumeric and IsDate answer without converting,
 * and accept fewer kinds than the conversions do.
 */
#include "platform/vb/Conversions.h"

#include "platform/vb/DateText.h"
#include "platform/vb/Error.h"
#include "platform/vb/NumberText.h"

#include <cmath>

namespace vb {

namespace {

// Ends both number and CStr; being [[noreturn]], it lets them close without a return after the
// switch. Null and Nothing are asked first because 13 is the answer for whatever remains.
[[noreturn]] void raiseNotConvertible(const Variant& value)
{
    if (value.isNull())
        throw Error(94);
    if (value.isNothing())
        throw Error(91);
    throw Error(13);
}

double finiteOrOverflow(double value)
{
    // NaN fails isfinite just as the infinities do, so it too raises 6.
    if (!std::isfinite(value))
        throw Error(6);
    return value;
}

// The value as a double, the path every numeric conversion takes.
double number(const Variant& value)
{
    using K = Variant::Kind;
    switch (value.kind()) {
    case K::Empty: return 0.0;
    case K::Boolean: return value.boolValue();
    case K::Byte: return value.byteValue();
    case K::Integer: return value.integerValue();
    case K::Long: return value.longValue();
    case K::Double: return finiteOrOverflow(value.doubleValue());
    case K::Currency: return value.currencyValue().toDouble();
    case K::Date: return finiteOrOverflow(value.dateValue().serial());
    case K::String:
        // Text that parseNumber cannot read leaves the switch and ends as a type mismatch; a
        // result that is not finite raises 6 instead.
        if (const auto n = parseNumber(value.stringValue()))
            return finiteOrOverflow(*n);
        break;
    case K::Null:
    case K::Missing:
    case K::Object: break;
    }
    raiseNotConvertible(value);
}

// Half to even, as VB rounds to whole numbers, then the range check.
double roundedWithin(const Variant& value, double low, double high)
{
    const double rounded = std::nearbyint(number(value));
    // Rounding has come first, so for CByte 255.4 passes as 255 while 255.5 becomes 256 and raises
    // 6. The check must precede the callers' casts, since casting a double outside the target
    // type's range is undefined.
    if (!(rounded >= low && rounded <= high))
        throw Error(6);
    return rounded;
}

} // namespace

QString CStr(const Variant& value)
{
    using K = Variant::Kind;
    switch (value.kind()) {
    case K::Empty: return {};
    case K::Boolean: return value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case K::Byte: return QString::number(value.byteValue());
    case K::Integer: return QString::number(value.integerValue());
    case K::Long: return QString::number(value.longValue());
    // "INF" or "NAN" would be text that no later conversion reads back as the value.
    case K::Double: return numberText(finiteOrOverflow(value.doubleValue()));
    case K::Currency: return currencyText(value.currencyValue());
    case K::Date: return dateText(value.dateValue());
    case K::String: return value.stringValue();
    case K::Null:
    case K::Missing:
    case K::Object: break;
    }
    raiseNotConvertible(value);
}

bool CBool(const Variant& value)
{
    if (value.kind() == Variant::Kind::String) {
        const QString text = value.stringValue().trimmed();
        if (text.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text must read as a number: "0" gives False, "2" gives True.
    return number(value) != 0.0;
}

uint8_t CByte(const Variant& value)
{
    return static_cast<uint8_t>(roundedWithin(value, 0, 255));
}

int16_t CInt(const Variant& value)
{
    return static_cast<int16_t>(roundedWithin(value, -32768, 32767));
}

int32_t CLng(const Variant& value)
{
    return static_cast<int32_t>(roundedWithin(value, -2147483648.0, 2147483647.0));
}

double CDbl(const Variant& value)
{
    return number(value);
}

Currency CCur(const Variant& value)
{
    // A detour through double could cost digits: beyond 2^53 ten-thousandths a double no longer
    // holds every integer.
    if (value.kind() == Variant::Kind::Currency)
        return value.currencyValue();
    return Currency::fromDouble(number(value));
}

Date CDate(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Date: return value.dateValue();
    case Variant::Kind::String:
        // Text gets no second try as a number: what parseDate refuses raises 13.
        if (const auto date = parseDate(value.stringValue()))
            return *date;
        throw Error(13);
    default: return Date::fromSerial(number(value));
    }
}

double Val(const QString& text)
{
    QString s;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            s += c;
    }
    qsizetype i = 0;
    auto skipDigits = [&](auto isDigit) {
        const qsizetype start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        return i > start;
    };
    auto decimal = [](QChar c) { return c >= u'0' && c <= u'9'; };

    if (s.startsWith(u"&H", Qt::CaseInsensitive) || s.startsWith(u"&O", Qt::CaseInsensitive)) {
        const bool hex = s[1].toUpper() == u'H';
        i = 2;
        skipDigits([&](QChar c) {
            return hex ? decimal(c) || (c.toLower() >= u'a' && c.toLower() <= u'f') : c >= u'0' && c <= u'7';
        });
    } else {
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        bool digits = skipDigits(decimal);
        if (i < s.size() && s[i] == u'.') {
            ++i;
            // skipDigits must stand first: with digits already true, || would skip the call and
            // "12.5" would stop after the point. The old value still counts, so "5." is a number
            // too.
            digits = skipDigits(decimal) || digits;
        }
        if (!digits)
            return 0.0;
        // The exponent belongs to the number only when digits follow it.
        const qsizetype mantissaEnd = i;
        if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
            ++i;
            if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
                ++i;
            // For "3e+" the scan has already passed the sign; going back to mantissaEnd leaves
            // "3".
            if (!skipDigits(decimal))
                i = mantissaEnd;
        }
    }
    const auto n = parseNumber(s.left(i));
    return n ? finiteOrOverflow(*n) : 0.0;
}

bool IsNumeric(const Variant& value)
{
    using K = Variant::Kind;
    switch (value.kind()) {
    case K::Empty:
    case K::Boolean:
    case K::Byte:
    case K::Integer:
    case K::Long:
    case K::Double:
    case K::Currency: return true;
    case K::String: {
        const auto n = parseNumber(value.stringValue());
        return n && std::isfinite(*n);
    }
    default: return false;
    }
}

bool IsDate(const Variant& value)
{
    // Numbers answer false here, although CDate takes them as serials.
    if (value.kind() == Variant::Kind::Date)
        return true;
    return value.kind() == Variant::Kind::String && parseDate(value.stringValue()).has_value();
}

} // namespace vb
