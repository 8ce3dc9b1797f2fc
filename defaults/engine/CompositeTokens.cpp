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

QString ExpandCompositeTokens(const QString& expression, const WorkingRecord& record, const TokenTracer& replacing)
{
    QString result = expression;
    for (const WorkingRecord::Field& field : record.fields()) {
        if (!field.value)
            continue;
        const QString& value = *field.value;
        if (replacing)
            replacing(field.name, value);
        const QString token = u'@' + field.name + u'@';
        result = basMain::FindAndReplace(result, token + QStringLiteral("0000"), FormatPattern(value, 4));
        result = basMain::FindAndReplace(result, token + QStringLiteral("00"), FormatPattern(value, 2));
        result = basMain::FindAndReplace(result, token + QStringLiteral("9999"), FormatPattern(value.right(4), 4));
        result = basMain::FindAndReplace(result, token + QStringLiteral("99"), FormatPattern(value.right(2), 2));
        result = basMain::FindAndReplace(result, token, value);
    }
    return result;
}

} // namespace defaults
