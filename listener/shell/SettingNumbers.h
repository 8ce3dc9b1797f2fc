#pragma once
#include <QString>

#include <cstdint>

namespace listener {

// The conversions of numbers stored as settings text. Stricter than VB's CLng and CByte, which
// also took hexadecimal, decimals and dates: blanks around the number, an optional sign and
// decimal digits, nothing else. An empty text is not a number.
// Raise 13 (type mismatch) for a text that is not a number and 6 (overflow) for one out of range.
int32_t settingToLong(const QString& text);
uint8_t settingToByte(const QString& text);

} // namespace listener
