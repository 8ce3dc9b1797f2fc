#pragma once
#include "platform/vb/Variant.h"

#include <QString>

namespace ado {
class Field;
}

namespace ui {

// Values between a recordset's fields and the text that bound controls show and take.

// What a bound control shows for a value: Null (and Empty) show as nothing.
QString displayText(const vb::Variant& value);

// Typed text as a value for a field: converted to the field's kind as VB's conversions do
// (error 13 when the text does not read as one), so that a number column gets a number and
// not text that merely looks like one. Empty text is an empty string for text columns and
// Null for every other kind.
vb::Variant valueFromText(const QString& text, const ado::Field& field);

} // namespace ui
