#pragma once
// The local wall-clock time as Windows hands it out, field by field.
#include "platform/win32/Types.h"

#include <functional>

namespace win32 {

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth; // 1 = January
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// The current local time in the process's time zone.
void GetLocalTime(SYSTEMTIME* time);

// Replaces the local clock of the calling thread (an empty function restores the system's)
// and answers the one it replaces, so texts stamped with the date can be tested exactly.
using LocalTimeSource = std::function<SYSTEMTIME()>;
LocalTimeSource setLocalTimeSource(LocalTimeSource source);

} // namespace win32
