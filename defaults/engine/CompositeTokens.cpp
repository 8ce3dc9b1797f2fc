#include "defaults/engine/CompositeTokens.h"

#include "defaults/engine/basMain.h"

namespace defaults {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

} // namespace

QString FormatPattern(const QString& value, int digits)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlank(value[begin]))
        ++begin;
    while (end > begin && isBlank(value[end - 1]))
        --end;
    bool negative = false;
    if (begin < end && (value[begin] == u'-' || value[begin] == u'+')) {
        negative = value[begin] == u'-';
        ++begin;
    }
    QString whole;
    QString fraction;
    bool point = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = value[i];
        if (c == u'.' && !point)
            point = true;
        else if (c >= u'0' && c <= u'9')
            (point ? fraction : whole) += c;
        else
            return value;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return value;

    // Half away from zero: only the first dropped digit decides.
    if (!fraction.isEmpty() && fraction[0] >= u'5')
        whole = incremented(whole.isEmpty() ? QStringLiteral("0") : whole);
    qsizetype firstSignificant = 0;
    while (firstSignificant < whole.size() && whole[firstSignificant] == u'0')
        ++firstSignificant;
    whole = whole.mid(firstSignificant);
    // A value that rounds to zero has no sign.
    const QString sign = negative && !whole.isEmpty() ? QStringLiteral("-") : QString();
    return sign + whole.rightJustified(digits, u'0');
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
        const QString four = FormatPattern(value, 4);
        const QString two = FormatPattern(value, 2);
        result = basMain::FindAndReplace(result, token + QStringLiteral("0000"), four);
        result = basMain::FindAndReplace(result, token + QStringLiteral("00"), two);
        result = basMain::FindAndReplace(result, token + QStringLiteral("9999"), four.right(4));
        result = basMain::FindAndReplace(result, token + QStringLiteral("99"), two.right(2));
        result = basMain::FindAndReplace(result, token, value);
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
