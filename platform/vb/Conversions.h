#pragma once
#include "platform/vb/Currency.h"
#include "platform/vb/Date.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace vb {

// VB's conversion functions. They raise vb::Error:
//   94 (invalid use of Null) for Null;
//   13 (type mismatch) for text that does not read as the wanted kind, for a Missing argument
//      and for an object; 91 for Nothing;
//   6 (overflow) when the value does not fit the result.
// Empty converts to 0, False, "" or day zero. True is -1. Text reads numbers and dates in the
// fixed forms of NumberText.h and DateText.h, never in the user's locale.
// CByte, CInt and CLng round half to even (2.5 gives 2, 3.5 gives 4) before checking the range.

QString CStr(const Variant& value); // numbers in the shortest form, dates as dateText
bool CBool(const Variant& value); // non-zero is True; text "True"/"False" (any case) or a number
uint8_t CByte(const Variant& value); // 0 to 255
int16_t CInt(const Variant& value); // -32,768 to 32,767
int32_t CLng(const Variant& value); // -2,147,483,648 to 2,147,483,647
double CDbl(const Variant& value); // a date gives its serial
Currency CCur(const Variant& value); // rounded to four decimals, half to even
Date CDate(const Variant& value); // a number is a serial; text must read as a date

// VB's Val: reads the longest number at the start of the text after removing every space, tab,
// carriage return and line feed ("1 2 3" is 123, "12abc" is 12, "&H1F" is 31); 0 when there is
// none. Raises 6 when the number is too large for a double.
double Val(const QString& text);

// True for Empty, numbers, Booleans and text that reads as a number; false for Null, Missing,
// dates, objects and other text.
bool IsNumeric(const Variant& value);
// True for dates and for text that reads as a date.
bool IsDate(const Variant& value);

} // namespace vb
