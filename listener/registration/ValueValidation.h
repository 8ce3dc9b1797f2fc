#pragma once
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ui {
class ListItem;
}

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

// Checks `value` against the column of the column list's `row` (its type number in sub-item 4,
// its defined size in sub-item 6) and normalises it in place: flags become 0/1/-1, numbers lose
// their decoration, over-long text is cut when `truncate` is non-zero and refused in the
// "Source data too long" box otherwise. An empty value of a flag column becomes 0. True when
// the value may be written. Failures go to ErrorHandler and never reach the caller.
bool ValidateData(vb::Variant& value, const ui::ListItem& row, uint8_t truncate);

// Rewrites a number as plain digits with an optional leading minus and '.' as the point: the
// currency sign, blanks and thousands separators go, a trailing sign or brackets become a
// leading minus, a leading point gets its zero and an exponent is written out. Text that is no
// number keeps only its digits and the points between them.
void CleanDecimal(vb::Variant& value);

// An empty value of one of the flag columns becomes 0.
void DefaultFlagColumns(vb::Variant& value, const ui::ListItem& row);

} // namespace InterfaceRoutines
