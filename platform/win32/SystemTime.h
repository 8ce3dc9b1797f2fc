#pragma once
// The current time as Windows hands it out: a FILETIME, the count of 100-nanosecond
// intervals since 1 January 1601 (UTC).
#include "platform/win32/Types.h"

#include <cstdint>
#include <functional>

namespace win32 {

void GetSystemTimeAsFileTime(FILETIME* time);

// Replaces the clock of the calling thread (an empty function restores the system's) and
// answers the one it replaces, so what is stamped with the time can be tested exactly.
using SystemTimeSource = std::function<uint64_t()>;
SystemTimeSource setSystemTimeSource(SystemTimeSource source);

// The system's own clock as a FILETIME count.
uint64_t systemFileTimeNow();

} // namespace win32
