#include "defaults/engine/CompositeTokens.h"

#include "defaults/engine/basMain.h"

#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

#include <algorithm>

namespace defaults {

namespace {

// Texts shorter than this hold no null and are far from the length at which the common
// library's replace overflows: replacing what such a text does not hold changes nothing.
constexpr qsizetype ShortText = 8000;

bool plainlyWithout(const QString& text, const QString& find)
{
    return text.size() < ShortText && find.size() < ShortText && !text.contains(QChar(u'\0'))
        && !find.contains(QChar(u'\0')) && !text.contains(find, Qt::CaseInsensitive);
}

// The common library's replace, passed over where it could change nothing.
QString replaced(const QString& text, const QString& find, const QString& replacement)
{
    if (plainlyWithout(text, find) && replacement.size() < ShortText)
        return text;
    return basMain::FindAndReplace(text, find, replacement);
}

bool asciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString FormatPattern(const QString& value, int digits)
{
    // Plain digits that a double holds exactly: the number with its leading zeros dropped and
    // as many put back as the pattern asks, as Format writes it.
    if (!value.isEmpty() && value.size() <= 15 && std::all_of(value.begin(), value.end(), asciiDigit)) {
        const qsizetype zeros =
            std::find_if(value.begin(), value.end(), [](QChar c) { return c != u'0'; }) - value.begin();
        const QStringView number = QStringView(value).mid(zeros);
        return number.size() >= digits ? number.toString() : QString(digits - number.size(), u'0').append(number);
    }
    // A text without a digit or '&' never reads as a number: Format gives it back as it is.
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return asciiDigit(c) || c == u'&'; }))
        return value;
    // One implementation of the number patterns: VB's Format, which the run-time layer keeps.
    return vb::Format(vb::Variant(value), QString(digits, u'0'));
}

QString ExpandCompositeTokens(const QString& expression, const std::vector<TokenValue>& values,
                              const TokenTracer& replacing)
{
    QString result = expression;
    for (const TokenValue& field : values) {
        if (!field.value)
            continue;
        const QString& value = *field.value;
        if (replacing)
            replacing(field.field, value);
        const QString token = u'@' + field.field + u'@';
        // Every text replaced begins with the token: without it there is nothing to do.
        if (plainlyWithout(result, token) && value.size() < ShortText)
            continue;
        const QString four = FormatPattern(value, 4);
        const QString two = FormatPattern(value, 2);
        result = replaced(result, token + QStringLiteral("0000"), four);
        result = replaced(result, token + QStringLiteral("00"), two);
        result = replaced(result, token + QStringLiteral("9999"), four.right(4));
        result = replaced(result, token + QStringLiteral("99"), two.right(2));
        result = replaced(result, token, value);
    }
    return result;
}

QString ExpandCompositeTokens(const QString& expression, const WorkingRecord& record, const TokenTracer& replacing)
{
    std::vector<TokenValue> values;
    values.reserve(record.fields().size());
    for (const WorkingRecord::Field& field : record.fields())
        values.push_back(TokenValue{field.name, field.value});
    return ExpandCompositeTokens(expression, values, replacing);
}

} // namespace defaults
