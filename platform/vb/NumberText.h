#pragma once
#include "platform/vb/Currency.h"

#include <QString>

#include <optional>

namespace vb {

// Number text as this system writes and reads it: '.' is the decimal separator whatever the
// user's locale, and there are no thousands separators.

// VB's shortest form of a double: at most 15 significant digits, trailing zeros dropped,
// scientific form with a signed two-digit exponent below 1E-04 and from 1E+15 ("1E+15",
// "1.5E-07"); "0" for both zeros.
QString numberText(double value);

// A Currency value with the decimals it needs (at most four): "12.5", "-0.0001", "100".
QString currencyText(Currency value);

// Reads a whole text as a number: surrounding spaces and tabs, an optional sign, digits with
// an optional '.' part, and an optional exponent (E or D); or a hexadecimal (&H) or octal (&O)
// literal, which, like a VB literal, is a signed 16-bit value when it fits four hex digits and a
// signed 32-bit value otherwise. No value for anything else, including an empty text. A decimal
// too large for a double reads as an infinity, which the caller reports as overflow.
std::optional<double> parseNumber(const QString& text);

} // namespace vb
