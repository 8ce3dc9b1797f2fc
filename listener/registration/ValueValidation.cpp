#include "listener/registration/ValueValidation.h"

#include "listener/registration/ErrorRoutines.h"

#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace listener {

namespace {

// A number taken apart: its sign, the digits before and after the point, and its exponent.
struct NumberParts {
    bool negative = false;
    QString whole;
    QString fraction;
    int exponent = 0;
    // Written as an amount: a currency sign, brackets or a sign behind.
    bool decorated = false;
    bool grouped = false; // thousands separators
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isCurrency(QChar c)
{
    return c == u'£' || c == u'$' || c == u'€';
}

void skipBlanks(const QString& text, qsizetype& i, qsizetype end)
{
    while (i < end && isBlank(text[i]))
        ++i;
}

// A currency sign and a sign in front, in either order.
void readFront(const QString& text, qsizetype& i, qsizetype end, NumberParts& parts, bool& signSeen)
{
    bool currencySeen = false;
    for (;;) {
        skipBlanks(text, i, end);
        if (i < end && isCurrency(text[i]) && !currencySeen) {
            currencySeen = true;
            parts.decorated = true;
            ++i;
        } else if (i < end && (text[i] == u'+' || text[i] == u'-') && !signSeen) {
            signSeen = true;
            parts.negative = text[i] == u'-';
            ++i;
        } else {
            break;
        }
    }
}

// Digits, with thousands separators only after the first digit, then a point and its digits.
void readDigits(const QString& text, qsizetype& i, qsizetype end, NumberParts& parts)
{
    while (i < end && (isDigit(text[i]) || (text[i] == u',' && !parts.whole.isEmpty()))) {
        if (text[i] != u',')
            parts.whole += text[i];
        else
            parts.grouped = true;
        ++i;
    }
    if (i < end && text[i] == u'.') {
        ++i;
        while (i < end && isDigit(text[i]))
            parts.fraction += text[i++];
    }
}

// An exponent, when one follows; false when it has no digits or too many.
bool readExponent(const QString& text, qsizetype& i, qsizetype end, NumberParts& parts)
{
    if (!(i < end && (text[i] == u'e' || text[i] == u'E')))
        return true;
    ++i;
    bool negativeExponent = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        negativeExponent = text[i++] == u'-';
    QString digits;
    while (i < end && isDigit(text[i]))
        digits += text[i++];
    if (digits.isEmpty())
        return false;
    // Anything this long overflows a double anyway.
    if (digits.size() > 6)
        return false;
    parts.exponent = negativeExponent ? -digits.toInt() : digits.toInt();
    return true;
}

std::optional<NumberParts> parseNumber(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;

    NumberParts parts;
    bool signSeen = false;
    if (text[begin] == u'(' && text[end - 1] == u')') {
        parts.negative = true;
        parts.decorated = true;
        signSeen = true;
        ++begin;
        --end;
    }
    qsizetype i = begin;
    readFront(text, i, end, parts, signSeen);
    readDigits(text, i, end, parts);
    if (parts.whole.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    if (!readExponent(text, i, end, parts))
        return std::nullopt;
    skipBlanks(text, i, end);
    if (i < end && (text[i] == u'+' || text[i] == u'-') && !signSeen) {
        parts.negative = text[i] == u'-';
        parts.decorated = true;
        ++i;
    }
    if (i != end)
        return std::nullopt;
    return parts;
}

double valueOf(const NumberParts& parts)
{
    const QString plain = (parts.negative ? QStringLiteral("-") : QString())
        + (parts.whole.isEmpty() ? QStringLiteral("0") : parts.whole) + u'.' + parts.fraction + u'e'
        + QString::number(parts.exponent);
    return plain.toDouble();
}

// The number as plain digits, exponent written out.
QString plainText(const NumberParts& parts)
{
    QString whole = parts.whole;
    QString fraction = parts.fraction;
    if (parts.exponent != 0) {
        const QString digits = whole + fraction;
        const qsizetype point = whole.size() + parts.exponent;
        if (point <= 0) {
            whole.clear();
            fraction = QString(-point, u'0') + digits;
        } else if (point >= digits.size()) {
            whole = digits + QString(point - digits.size(), u'0');
            fraction.clear();
        } else {
            whole = digits.left(point);
            fraction = digits.mid(point);
        }
        // Zeros that only stood before the exponent's point.
        qsizetype zeros = 0;
        while (zeros + 1 < whole.size() && whole[zeros] == u'0')
            ++zeros;
        whole.remove(0, zeros);
    }
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString text = parts.negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

// A number's exact digits: the whole part without leading zeros (empty for none), the fraction
// without trailing zeros. Zero has no sign.
struct Digits {
    bool negative = false;
    QString whole;
    QString fraction;
};

Digits digitsOf(const NumberParts& parts)
{
    QString text = plainText(parts);
    Digits digits;
    digits.negative = text.startsWith(u'-');
    if (digits.negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    digits.whole = point < 0 ? text : text.left(point);
    digits.fraction = point < 0 ? QString() : text.mid(point + 1);
    qsizetype zeros = 0;
    while (zeros < digits.whole.size() && digits.whole[zeros] == u'0')
        ++zeros;
    digits.whole.remove(0, zeros);
    qsizetype end = digits.fraction.size();
    while (end > 0 && digits.fraction[end - 1] == u'0')
        --end;
    digits.fraction.truncate(end);
    if (digits.whole.isEmpty() && digits.fraction.isEmpty())
        digits.negative = false;
    return digits;
}

// A whole number between low and high as plain digits; nothing for a fraction or a number
// outside.
std::optional<QString> wholeInRange(const Digits& digits, qint64 low, qint64 high)
{
    if (!digits.fraction.isEmpty() || digits.whole.size() > 18)
        return std::nullopt;
    const qint64 magnitude = digits.whole.isEmpty() ? 0 : digits.whole.toLongLong();
    const qint64 value = digits.negative ? -magnitude : magnitude;
    if (value < low || value > high)
        return std::nullopt;
    return QString::number(value);
}

// Whether the digits fit a fixed-point column without losing any.
bool fitsPrecision(const Digits& digits, int precision, int scale)
{
    return digits.whole.size() <= precision - scale && digits.fraction.size() <= scale;
}

// A money column holds a 64-bit count of ten-thousandths, a small one (defined size 4) a 32-bit
// count.
bool fitsCurrency(const Digits& digits, bool small)
{
    if (!fitsPrecision(digits, small ? 10 : 19, 4))
        return false;
    bool ok = false;
    const QString units =
        (digits.negative ? QStringLiteral("-") : QString()) + digits.whole + digits.fraction.leftJustified(4, u'0');
    if (small)
        units.toInt(&ok);
    else
        units.toLongLong(&ok);
    return ok;
}

const std::array<const char16_t*, 18> flagColumns = {u"AGENT_APPLICATION",
                                                     u"AGREE_CONDITIONAL",
                                                     u"AT_RISK_LETTER_SENT",
                                                     u"CALCULATED",
                                                     u"CAVITYFILL_APPLICATION",
                                                     u"COUNCIL",
                                                     u"DEADLINE_EXTENDED_",
                                                     u"EOT_G8_SENT",
                                                     u"FULLY_EXEMPT",
                                                     u"INITIAL_PAYMENT_RAISED",
                                                     u"LISTED",
                                                     u"NEWBUILD",
                                                     u"NON_CONSECUTIVE_PLOTS",
                                                     u"OUT_CONDS_LETTER_SENT",
                                                     u"PARTIALLY_EXEMPT",
                                                     u"REF",
                                                     u"RYEAR",
                                                     u"SUB_PROPS"};

// The precision and scale of a fixed-point column, when they are known and make sense.
std::optional<std::pair<int, int>> precisionAndScale(const ColumnMapping& column)
{
    if (column.precision < 1 || column.scale < 0 || column.scale > column.precision)
        return std::nullopt;
    return std::pair(int(column.precision), int(column.scale));
}

} // namespace

std::optional<double> readNumber(const QString& text)
{
    const std::optional<NumberParts> parts = parseNumber(text);
    if (!parts)
        return std::nullopt;
    const double value = valueOf(*parts);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString GetTextForDataType(int32_t dataType)
{
    switch (dataType) {
    case 2: return QStringLiteral("adSmallInt");
    case 3: return QStringLiteral("adInteger");
    case 5: return QStringLiteral("adDouble");
    case 6: return QStringLiteral("adCurrency");
    case 7: return QStringLiteral("adDate");
    case 11: return QStringLiteral("adBoolean");
    case 128: return QStringLiteral("adBinary");
    case 135: return QStringLiteral("adDBTimeStamp");
    case 200: return QStringLiteral("adVarChar");
    case 201: return QStringLiteral("adLongVarChar");
    default: return QStringLiteral("Data type not specified");
    }
}

} // namespace listener

namespace InterfaceRoutines {

namespace {

// Length and truncation count characters, never UTF-16 units.
qsizetype characterCount(const QString& text)
{
    return static_cast<qsizetype>(text.toUcs4().size());
}

QString firstCharacters(const QString& text, qsizetype count)
{
    const QList<uint> characters = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count);
}

// The words of a flag: yes or true become `yes`, no or false 0. False for any other text.
bool yesNoWord(vb::Variant& value, const QString& text, int16_t yes)
{
    if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text.compare(u"YES", Qt::CaseInsensitive) == 0) {
        value = yes;
        return true;
    }
    if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0 || text.compare(u"NO", Qt::CaseInsensitive) == 0) {
        value = int16_t(0);
        return true;
    }
    return false;
}

// A whole number in the column's range, written plainly; a count or a flag column (a small
// one) takes no amount (currency sign, brackets, sign behind), and no column of whole numbers
// a fraction, which it would round or refuse. A flag column takes the words too.
bool validWholeNumber(vb::Variant& value, const QString& text, const std::optional<listener::NumberParts>& number,
                      bool finite, bool small)
{
    if (finite && (!small || !number->decorated)) {
        if (const std::optional<QString> whole = listener::wholeInRange(
                listener::digitsOf(*number), small ? INT16_MIN : INT32_MIN, small ? INT16_MAX : INT32_MAX)) {
            value = *whole;
            return true;
        }
    } else if (small && !number) {
        return yesNoWord(value, text, -1);
    }
    return false;
}

// Numbers lose their decoration; money and fixed-point columns take only what they hold
// exactly.
bool validDecimal(vb::StepRunner& proc, vb::Variant& value, const listener::ColumnMapping& column, const QString& type,
                  const std::optional<listener::NumberParts>& number, bool finite)
{
    if (!finite)
        return false;
    bool result = false;
    const listener::Digits digits = listener::digitsOf(*number);
    if (type == u"6") {
        result = listener::fitsCurrency(digits, column.size == 4);
    } else if (type == u"14" || type == u"131") {
        const std::optional<std::pair<int, int>> shape = listener::precisionAndScale(column);
        result = !shape || listener::fitsPrecision(digits, shape->first, shape->second);
    } else {
        result = true;
    }
    if (result)
        proc.step([&] { CleanDecimal(value); });
    return result;
}

// A flag: zero 0, any other number 1, the words by their meaning; the flag is stored, never the
// text it was written as (a server refuses "-  .0" for a bit). A zero that is written as an
// amount or with separators is refused.
bool validFlag(vb::Variant& value, const QString& text, const std::optional<listener::NumberParts>& number, bool finite)
{
    if (!number)
        return yesNoWord(value, text, 1);
    if (!finite || number->decorated || number->grouped)
        return false;
    // Zero by its digits: a tiny number that a double would round to zero is none.
    const listener::Digits digits = listener::digitsOf(*number);
    value = int16_t(!digits.whole.isEmpty() || !digits.fraction.isEmpty() ? 1 : 0);
    return true;
}

// Text longer than its column is cut to fit when the setting says so, and refused otherwise;
// true when it is refused. The defined size of a character column counts characters; other
// types give bytes.
bool textRefused(vb::StepRunner& proc, vb::Variant& value, const listener::ColumnMapping& column, uint8_t truncate)
{
    bool refused = false;
    proc.step([&] {
        const int size = column.size;
        if (size < 0)
            throw vb::Error(13, QStringLiteral("Type mismatch"));
        const QString current = value.isEmpty() ? QString() : vb::CStr(value);
        if (characterCount(current) <= size)
            return;
        if (truncate != 0) {
            value = firstCharacters(current, size);
        } else {
            // Refused whether or not the box can be shown.
            refused = true;
            ui::MsgBox(QStringLiteral("The value ") + current
                           + QStringLiteral(" exceeds the maximum length of the column ") + column.column
                           + QStringLiteral(". Choose 'Truncate strings?' from Settings."),
                       ui::vbOKOnly | ui::vbSystemModal, QStringLiteral("Source data too long"));
        }
    });
    return refused;
}

} // namespace

bool ValidateData(vb::Variant& value, const listener::ColumnMapping& column, uint8_t truncate)
{
    bool result = false;
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.ValidateData"),
                        [](const QString& label) { return ErrorHandler(label); });
    const int32_t type = column.type;
    QString text;
    proc.step([&] { text = value.isEmpty() ? QString() : vb::CStr(value); });

    // Only numbers and flags are read as numbers.
    std::optional<listener::NumberParts> number;
    bool finite = false;
    const bool decimal = type == 5 || type == 6 || type == 14 || type == 131;
    if (type == 2 || type == 3 || type == 11 || decimal) {
        number = listener::parseNumber(text);
        finite = number && std::isfinite(listener::valueOf(*number));
    }
    if (type == 3 || type == 2) {
        result = validWholeNumber(value, text, number, finite, type == 2);
    } else if (decimal) {
        result = validDecimal(proc, value, column, QString::number(type), number, finite);
    } else if (type == 11) {
        result = validFlag(value, text, number, finite);
    } else if (type == 135) {
        result = !text.isEmpty() && vb::IsDate(vb::Variant(text));
    } else if (type == 200 || type == 201) {
        result = true;
        if (textRefused(proc, value, column, truncate))
            return false;
    }

    proc.step([&] { DefaultFlagColumns(value, column); });
    return result;
}

void CleanDecimal(vb::Variant& value)
{
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.CleanDecimal"),
                        [](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        const QString text = value.isEmpty() ? QString() : vb::CStr(value);
        if (const std::optional<listener::NumberParts> parts = listener::parseNumber(text)) {
            value = listener::plainText(*parts);
            return;
        }
        // No number: keep the digits and the points that stand between kept characters.
        QString cleaned = text;
        qsizetype i = 0;
        while (i < cleaned.size()) {
            const QChar c = cleaned[i];
            const bool keep = listener::isDigit(c) || (c == u'.' && i != 0 && i != cleaned.size() - 1);
            if (keep)
                ++i;
            else
                cleaned.remove(i, 1);
        }
        value = cleaned;
    });
}

void DefaultFlagColumns(vb::Variant& value, const listener::ColumnMapping& mapping)
{
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.DefaultFlagColumns"),
                        [](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        const bool empty = value.isEmpty() || (value.kind() == vb::Variant::Kind::String && vb::CStr(value).isEmpty());
        if (!empty)
            return;
        const QString& column = mapping.column;
        for (const char16_t* flag : listener::flagColumns) {
            if (column.compare(QStringView(flag), Qt::CaseInsensitive) == 0) {
                value = int16_t(0);
                return;
            }
        }
    });
}

} // namespace InterfaceRoutines
