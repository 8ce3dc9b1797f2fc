#pragma once
#include "platform/vb/Variant.h"

#include <QString>

namespace vb {

// VB's Format for the patterns this system uses; extend the tables in Format.cpp as needs grow.
//
// Number patterns: an optional literal prefix, digit placeholders, an optional literal suffix.
//   '0' shows a digit or a padding zero, '#' a digit only if there is one, '.' the decimal point
//   (always shown when the pattern has one, as VB does: Format(5, "#.##") is "5.").
//   "0" -> 7, "0000" -> 0007 (longer numbers keep all their digits), "#" -> "" for 0,
//   "0.00" -> 3.14. Rounding is half away from zero on the value's 15-digit decimal form, as
//   Format rounds (Format(2.5, "0") is "3", unlike CInt). A minus sign is shown only when the
//   rounded value is not zero.
// Date patterns (letters in any case): yyyy, yy, m, mm, d, dd, h, hh, n, nn, s, ss; "m" and "mm"
//   right after an hour (separators between allowed) are minutes, so "hh:mm" works as in VB.
//   Any other character is copied; text in double quotes and a character after '\' are copied
//   as they are: "dd/mm/yyyy" -> 05/07/2002, "yyyymmdd" -> 20020705, "hh:nn:ss" -> 09:05:00.
//
// A pattern with a date letter formats the value as a date (numbers as serials, text that reads
// as a date); otherwise as a number (dates as serials, text that reads as a number). Text that
// does not read as the wanted kind comes back unchanged. Empty and Null give "". An empty pattern
// gives CStr's text. A number pattern with literals between its placeholders raises error 5.
QString Format(const Variant& value, const QString& pattern = {});

} // namespace vb
