#include "listener/registration/ValueValidation.h"

#include "listener/registration/ErrorRoutines.h"

#include "platform/ui/ListItem.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/StepRunner.h"

#include <array>
#include <cmath>

namespace listener {

namespace {

// A number taken apart: its sign, the digits before and after the point, and its exponent.
struct NumberParts {
    bool negative = false;
    QString whole;
    QString fraction;
    int exponent = 0;
};

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isCurrency(QChar c) { return c == u'£' || c == u'$' || c == u'€'; }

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
        signSeen = true;
        ++begin;
        --end;
    }
    qsizetype i = begin;
    auto skipBlanks = [&] {
        while (i < end && isBlank(text[i]))
            ++i;
    };
    // A currency sign and a sign in front, in either order.
    bool currencySeen = false;
    for (;;) {
        skipBlanks();
        if (i < end && isCurrency(text[i]) && !currencySeen) {
            currencySeen = true;
            ++i;
        } else if (i < end && (text[i] == u'+' || text[i] == u'-') && !signSeen) {
            signSeen = true;
            parts.negative = text[i] == u'-';
            ++i;
        } else {
            break;
        }
    }
    // Digits, with thousands separators only after the first digit.
    while (i < end && (isDigit(text[i]) || (text[i] == u',' && !parts.whole.isEmpty()))) {
        if (text[i] != u',')
            parts.whole += text[i];
        ++i;
    }
    if (i < end && text[i] == u'.') {
        ++i;
        while (i < end && isDigit(text[i]))
            parts.fraction += text[i++];
    }
    if (parts.whole.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            negativeExponent = text[i++] == u'-';
        QString digits;
        while (i < end && isDigit(text[i]))
            digits += text[i++];
        if (digits.isEmpty())
            return std::nullopt;
        // Anything this long overflows a double anyway.
        if (digits.size() > 6)
            return std::nullopt;
        parts.exponent = negativeExponent ? -digits.toInt() : digits.toInt();
    }
    skipBlanks();
    if (i < end && (text[i] == u'+' || text[i] == u'-') && !signSeen) {
        parts.negative = text[i] == u'-';
        ++i;
    }
    if (i != end)
        return std::nullopt;
    return parts;
}

double valueOf(const NumberParts& parts)
{
    const QString plain = (parts.negative ? QStringLiteral("-") : QString()) + (parts.whole.isEmpty() ? QStringLiteral("0") : parts.whole)
                          + u'.' + parts.fraction + u'e' + QString::number(parts.exponent);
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
        while (whole.size() > 1 && whole.startsWith(u'0'))
            whole.remove(0, 1);
    }
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString text = parts.negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

const std::array<const char16_t*, 18> flagColumns = {
    u"AGENT_APPLICATION", u"AGREE_CONDITIONAL", u"AT_RISK_LETTER_SENT", u"CALCULATED", u"CAVITYFILL_APPLICATION",
    u"COUNCIL", u"DEADLINE_EXTENDED_", u"EOT_G8_SENT", u"FULLY_EXEMPT", u"INITIAL_PAYMENT_RAISED", u"LISTED",
    u"NEWBUILD", u"NON_CONSECUTIVE_PLOTS", u"OUT_CONDS_LETTER_SENT", u"PARTIALLY_EXEMPT", u"REF", u"RYEAR",
    u"SUB_PROPS"};

// Column positions of the column list's rows.
constexpr int Datatype = 4;
constexpr int Length = 6;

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
qsizetype characterCount(const QString& text) { return static_cast<qsizetype>(text.toUcs4().size()); }

QString firstCharacters(const QString& text, qsizetype count)
{
    const QList<uint> characters = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count);
}

} // namespace

bool ValidateData(vb::Variant& value, const ui::ListItem& row, uint8_t truncate)
{
    bool result = false;
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.ValidateData"),
                        [](const QString& label) { return ErrorHandler(label); });
    QString type;
    proc.step([&] { type = row.SubItems(listener::Datatype).trimmed(); });
    QString text;
    proc.step([&] { text = value.isEmpty() ? QString() : vb::CStr(value); });

    if (type == u"3" || type == u"5" || type == u"6") {
        // Every numeric column gets plain digits, so the database stores a number.
        if (listener::readNumber(text)) {
            result = true;
            proc.step([&] { CleanDecimal(value); });
        }
    } else if (type == u"2" || type == u"11") {
        if (const std::optional<double> number = listener::readNumber(text)) {
            result = true;
            if (*number != 0)
                value = int16_t(1);
        } else if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text.compare(u"YES", Qt::CaseInsensitive) == 0) {
            result = true;
            value = type == u"11" ? int16_t(1) : int16_t(-1);
        } else if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0 || text.compare(u"NO", Qt::CaseInsensitive) == 0) {
            result = true;
            value = int16_t(0);
        }
    } else if (type == u"135") {
        result = !text.isEmpty() && vb::IsDate(vb::Variant(text));
    } else if (type == u"200" || type == u"201") {
        result = true;
        // The defined size of a character column counts characters; other types give bytes.
        bool refused = false;
        proc.step([&] {
            bool readable = false;
            const int size = row.SubItems(listener::Length).trimmed().toInt(&readable);
            if (!readable || size < 0)
                throw vb::Error(13, QStringLiteral("Type mismatch"));
            const QString current = value.isEmpty() ? QString() : vb::CStr(value);
            if (characterCount(current) <= size)
                return;
            if (truncate != 0) {
                value = firstCharacters(current, size);
            } else {
                ui::MsgBox(QStringLiteral("The value ") + current + QStringLiteral(" exceeds the maximum length of the column ")
                               + row.Text() + QStringLiteral(". Choose 'Truncate strings?' from Settings."),
                           ui::vbOKOnly | ui::vbSystemModal, QStringLiteral("Source data too long"));
                refused = true;
            }
        });
        if (refused)
            return false;
    }

    proc.step([&] { DefaultFlagColumns(value, row); });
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

void DefaultFlagColumns(vb::Variant& value, const ui::ListItem& row)
{
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.DefaultFlagColumns"),
                        [](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        const bool empty = value.isEmpty() || (value.kind() == vb::Variant::Kind::String && vb::CStr(value).isEmpty());
        if (!empty)
            return;
        const QString column = row.Text();
        for (const char16_t* flag : listener::flagColumns) {
            if (column.compare(QStringView(flag), Qt::CaseInsensitive) == 0) {
                value = int16_t(0);
                return;
            }
        }
    });
}

} // namespace InterfaceRoutines
