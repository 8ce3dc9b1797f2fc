/*
 * Turns field values into the text that controls show, and typed text back into values.
 * valueFromText picks the conversion from the column's type, testing the broad kinds before the
 * single type codes.
 */
#include "platform/ui/data/BoundValue.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Field.h"
#include "platform/vb/Conversions.h"

namespace ui {

QString displayText(const vb::Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return {};
    return vb::CStr(value);
}

vb::Variant valueFromText(const QString& text, const ado::Field& field)
{
    const ado::FieldType& type = field.info().type;
    if (type.isText())
        return text;
    // Text columns have returned by now, so a cleared number, date or Boolean gives Null and
    // reaches no conversion.
    if (text.isEmpty())
        return vb::Variant::null();
    if (type.isDate())
        return vb::CDate(text);
    switch (type.type) {
    case ado::adSmallInt:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt: return vb::CInt(text);
    case ado::adInteger: return vb::CLng(text);
    case ado::adSingle:
    case ado::adDouble:
    case ado::adDecimal:
    case ado::adNumeric:
    case ado::adBigInt: return vb::CDbl(text);
    case ado::adCurrency: return vb::CCur(text);
    case ado::adBoolean: return vb::CBool(text);
    default: return text;
    }
}

} // namespace ui
