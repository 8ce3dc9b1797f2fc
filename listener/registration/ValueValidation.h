#pragma once
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <optional>

#include "listener/registration/ColumnMapping.h"

namespace listener {

// A number as a document may write it: blanks around, a sign in front or behind (or brackets
// around), '.' as the decimal point, ',' between the digits before it, an exponent and a
// leading currency sign (£, $ or €). Its value, or nothing when the text is no such number or
// is too large for a double.
std::optional<double> readNumber(const QString& text);

// The ADO name of a column type number, "Data type not specified" for the others.
QString GetTextForDataType(int32_t dataType);

} // namespace listener

// The checks of document values against the destination's columns.
namespace InterfaceRoutines {

// Checks `value` against `column` (its type number, defined size and, for a fixed-point column,
// precision and scale) and normalises it in place. A value that passes is one the column stores as the document meant
// it:
//   2, 3     a whole number in the column's 16- or 32-bit range, as plain digits; a fraction is
//            refused, never rounded; a small-integer column takes no amount decoration, and the
//            words yes/true (-1) and no/false (0);
//   11       yes/no: zero as written, any other number 1, yes/true 1, no/false 0; decoration
//            and separators are refused;
//   5, 6, 14, 131  a number without its decoration; money within its 64-bit range and four
//            decimals, fixed point within its precision and scale;
//   135      a date; 200, 201 text, cut to the defined size when `truncate` is non-zero and
//            refused in the "Source data too long" box otherwise (refused also when no box can
//            be shown); every other type is refused.
// An empty value of a flag column becomes 0. True when the value may be written. Failures go to
// ErrorHandler and never reach the caller.
bool ValidateData(vb::Variant& value, const listener::ColumnMapping& column, uint8_t truncate);

// Rewrites a number as plain digits with an optional leading minus and '.' as the point: the
// currency sign, blanks and thousands separators go, a trailing sign or brackets become a
// leading minus, a leading point gets its zero and an exponent is written out. Text that is no
// number keeps only its digits and the points between them.
void CleanDecimal(vb::Variant& value);

// An empty value of one of the flag columns becomes 0.
void DefaultFlagColumns(vb::Variant& value, const listener::ColumnMapping& column);

} // namespace InterfaceRoutines
