#pragma once
#include "platform/vb/Date.h"

#include <QString>

#include <optional>

namespace vb {

// Date text as this system writes and reads it, whatever the user's regional settings.
//
// Written: "dd/mm/yyyy hh:mm:ss" (24-hour clock); "dd/mm/yyyy" when the time is midnight;
// "hh:mm:ss" for a value on day zero (30/12/1899), as VB shows a time alone.
QString dateText(const Date& value);

// Read (surrounding spaces ignored):
//   d/m/yyyy or d/m/yy, optionally followed by spaces and a time;
//   yyyy-mm-dd, optionally followed by a space or 'T' and a time;
//   a time alone, h:mm or h:mm:ss, which lies on day zero.
// Two-digit years 00-29 mean 2000-2029 and 30-99 mean 1930-1999. No value for any other text
// or for a day that the month does not have.
std::optional<Date> parseDate(const QString& text);

} // namespace vb
