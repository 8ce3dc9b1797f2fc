/*
 * Converts values both ways between the QVariants of the database drivers and VB's Variant kinds.
 * On reading, toVariant settles Null first, then lets the column's declared type choose a
 * conversion, and falls back on the kind the value came with. An empty optional from the helpers
 * means "the type does not describe this value"; it is no error, and it is what starts the
 * fallback. On binding, toBindValue goes by the Variant's kind alone and raises for an object.
 * Nothing is kept between calls.
 */
#include "platform/ado/ValueConversion.h"

#include "platform/ado/AdoError.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Date.h"
#include "platform/vb/DateText.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <limits>
#include <optional>

namespace ado {

namespace {

// Money as exact text ("150", "-12.3456") into ten-thousandths; no value for anything else.
std::optional<vb::Currency> currencyFromText(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    // Wider than 64 bits because 15 whole digits times the scale of 10,000 can pass the int64_t
    // range; the limits are tested once, on the final signed number.
    __int128 whole = 0;
    int digits = 0;
    while (i < t.size() && t[i].isDigit()) {
        whole = whole * 10 + t[i++].digitValue();
        if (++digits > 15)
            return std::nullopt;
    }
    int64_t fraction = 0;
    int fractionDigits = 0;
    // The fifth decimal decides the rounding; stickyAfter only records whether a non-zero digit
    // follows it, which tells an exact half from more than a half.
    int roundDigit = -1;
    bool stickyAfter = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit()) {
            const int d = t[i++].digitValue();
            if (fractionDigits < 4) {
                fraction = fraction * 10 + d;
                ++fractionDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                stickyAfter = true;
            }
        }
    }
    // The whole text must be used up, with at least one digit: "5." and ".5" pass, while "-",
    // "1,5" and "1e3" give no value.
    if (i != t.size() || (digits == 0 && fractionDigits == 0))
        return std::nullopt;
    while (fractionDigits < 4) {
        fraction *= 10;
        ++fractionDigits;
    }
    __int128 scaled = whole * vb::Currency::Scale + fraction;
    // An exact half goes to the even neighbour: "1.00005" stays 10000, "1.00015" becomes 10002,
    // and "1.000051" is above the half and becomes 10001. The sign is applied afterwards, so
    // negative amounts round alike.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyAfter || (scaled % 2) != 0)))
        ++scaled;
    if (negative)
        scaled = -scaled;
    if (scaled > std::numeric_limits<int64_t>::max() || scaled < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return vb::Currency::fromScaled(static_cast<int64_t>(scaled));
}

vb::Variant dateFromText(const QString& text)
{
    // SQLite keeps dates as text; fractions of a second go, as the Date rounds to the second.
    QString t = text.trimmed();
    // A dot counts as a fraction of a second only behind the last colon, so the dots of
    // "05.01.2024 10:20" stay. In "2024-01-05 10:20:30.7" the dot is at 19: the text is cut there,
    // and the 7 adds one second to the parsed date.
    const qsizetype dot = t.lastIndexOf(u'.');
    bool rounded = false;
    if (dot > 10 && t.indexOf(u':') > 0 && dot > t.lastIndexOf(u':')) {
        rounded = t.mid(dot + 1, 1).toInt() >= 5;
        t.truncate(dot);
    }
    if (auto date = vb::parseDate(t)) {
        if (rounded)
            return vb::Date::fromSeconds(date->seconds() + 1);
        return *date;
    }
    // Text that is no date comes back as it was, untrimmed, as a String.
    return text;
}

// The kind depends on the value, not on the column: 2147483647 gives a Long, 2147483648 a Double.
vb::Variant integerVariant(qlonglong v)
{
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(v);
    return static_cast<double>(v);
}

std::optional<vb::Variant> currencyValue(const QVariant& raw)
{
    // Text is read digit by digit rather than through a double, so that no binary rounding gets
    // into the amount. Text that fails here is not tried as a double; it ends as a String.
    if (raw.typeId() == QMetaType::QString || raw.typeId() == QMetaType::QByteArray) {
        if (auto c = currencyFromText(raw.toString()))
            return *c;
    } else if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int) {
        return vb::Currency::fromScaled(raw.toLongLong() * vb::Currency::Scale);
    } else {
        bool ok = false;
        const double v = raw.toDouble(&ok);
        if (ok)
            return vb::Currency::fromDouble(v);
    }
    return std::nullopt;
}

std::optional<vb::Variant> booleanValue(const QVariant& raw)
{
    if (raw.typeId() == QMetaType::QString) {
        const QString t = raw.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Reached by numbers and by text other than true and false: "0" gives False, "-1" gives True,
    // and "yes" converts to no number and so keeps its own kind.
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (ok)
        return v != 0.0;
    return std::nullopt;
}

std::optional<vb::Variant> dateValue(const QVariant& raw)
{
    if (raw.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = raw.toDateTime();
        if (dt.isValid())
            return vb::Date::fromQDateTime(dt);
    } else if (raw.typeId() == QMetaType::QDate) {
        return vb::Date::fromQDateTime(raw.toDate().startOfDay());
    } else if (raw.typeId() == QMetaType::QString) {
        return dateFromText(raw.toString());
    }
    return std::nullopt;
}

// The value as its column's type describes it; nothing when the type does not describe it.
std::optional<vb::Variant> typedValue(const QVariant& raw, const FieldType& type)
{
    bool ok = false;
    switch (type.type) {
    case adSmallInt:
    case adTinyInt:
    case adUnsignedTinyInt: {
        // A value beyond 16 bits is not cut down: 40000 in a small-integer column leaves the
        // switch and becomes a Long in untypedValue.
        const qlonglong v = raw.toLongLong(&ok);
        if (ok && v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
            return static_cast<int16_t>(v);
        break;
    }
    case adInteger:
    case adBigInt: {
        const qlonglong v = raw.toLongLong(&ok);
        if (ok)
            return integerVariant(v);
        break;
    }
    case adSingle:
    case adDouble:
    case adDecimal:
    case adNumeric: {
        const double v = raw.toDouble(&ok);
        if (ok)
            return v;
        break;
    }
    case adCurrency: return currencyValue(raw);
    case adBoolean: return booleanValue(raw);
    case adDate:
    case adDBTimeStamp: return dateValue(raw);
    case adBinary:
    case adVarBinary:
    // Latin-1 maps each byte to the character with the same code, so bytes 0 to 255 survive and
    // the length stays the byte count.
    case adLongVarBinary: return QString::fromLatin1(raw.toByteArray());
    // Only a real QUuid is put into the braced upper-case form; an identifier that arrives as text
    // keeps its spelling.
    case adGUID:
        if (raw.typeId() == QMetaType::QUuid)
            return raw.toUuid().toString(QUuid::WithBraces).toUpper();
        break;
    default: break;
    }
    return std::nullopt;
}

// A value that its column's type does not describe keeps the kind it came with.
vb::Variant untypedValue(const QVariant& raw)
{
    switch (raw.typeId()) {
    case QMetaType::Bool: return raw.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return integerVariant(raw.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return raw.toDouble();
    case QMetaType::QDateTime: return vb::Date::fromQDateTime(raw.toDateTime());
    case QMetaType::QByteArray: return QString::fromLatin1(raw.toByteArray());
    default: return raw.toString();
    }
}

} // namespace

vb::Variant toVariant(const QVariant& raw, const FieldType& type)
{
    // Must come before the conversions: QVariant turns a null into 0 or empty text, which would
    // then pass for data.
    if (raw.isNull() || !raw.isValid())
        return vb::Variant::null();
    if (std::optional<vb::Variant> value = typedValue(raw, type))
        return *std::move(value);
    // Anything else, and a value that its column's type does not describe (SQLite lets a
    // column hold any value), keeps the kind it came with.
    return untypedValue(raw);
}

QVariant toBindValue(const vb::Variant& value, bool forSqlite)
{
    using Kind = vb::Variant::Kind;
    switch (value.kind()) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Missing: return QVariant();
    // VB's True is -1, hence the test against zero instead of passing the number on.
    case Kind::Boolean: return value.boolValue() != 0 ? 1 : 0;
    case Kind::Byte: return static_cast<int>(value.byteValue());
    case Kind::Integer: return static_cast<int>(value.integerValue());
    case Kind::Long: return static_cast<int>(value.longValue());
    case Kind::Double: return value.doubleValue();
    case Kind::Currency: return value.currencyValue().toDouble();
    case Kind::Date: {
        const vb::DateParts p = value.dateValue().parts();
        // The fixed layout has four places for the year and none for a sign; other years take the
        // slower formatted path below.
        if (forSqlite && p.year >= 0 && p.year <= 9999) {
            // "yyyy-mm-dd hh:mm:ss", as SQLite's date functions read it.
            char16_t text[19];
            // Writes the digits from the right and fills with zeros: month 7 at width 2 becomes
            // "07". A number wider than its field would lose its leading digits.
            const auto put = [&text](int at, int value, int width) {
                for (int i = width - 1; i >= 0; --i, value /= 10)
                    text[at + i] = char16_t(u'0' + value % 10);
            };
            put(0, p.year, 4);
            text[4] = text[7] = u'-';
            put(5, p.month, 2);
            put(8, p.day, 2);
            text[10] = u' ';
            put(11, p.hour, 2);
            text[13] = text[16] = u':';
            put(14, p.minute, 2);
            put(17, p.second, 2);
            // The array has no terminator, so the length must be given.
            return QString(reinterpret_cast<const QChar*>(text), 19);
        }
        if (forSqlite)
            return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                                     p.second);
        return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
    }
    case Kind::String:
        // A VB string is never Null: an empty one binds as empty text, also when it was never
        // given storage (QtSql would bind such a string as NULL).
        return value.stringValue().isNull() ? QVariant(QStringLiteral("")) : QVariant(value.stringValue());
    case Kind::Object: break;
    }
    raise(Raiser::Connection, err::ArgumentsWrong);
}

} // namespace ado
