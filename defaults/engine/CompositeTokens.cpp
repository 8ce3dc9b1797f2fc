#include "defaults/engine/CompositeTokens.h"

#include "defaults/engine/basMain.h"

#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"

namespace defaults {

QString FormatPattern(const QString& value, int digits)
{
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
