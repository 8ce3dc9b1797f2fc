/*
 * Splits a 64-bit count of 100-nanosecond intervals into a FILETIME, taken from the thread's
 * replacement clock if one is set, else from the realtime clock.
 */
#include "platform/win32/SystemTime.h"

#include <time.h>
#include <utility>

namespace win32 {

namespace {
thread_local SystemTimeSource t_source;

// Seconds from 1 January 1601 to 1 January 1970.
constexpr uint64_t kEpochDifference = 11644473600ull;
} // namespace

uint64_t systemFileTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds are moved to the 1601 start before scaling; 1500 nanoseconds add 15 intervals, and
    // any remainder below 100 is dropped.
    return (static_cast<uint64_t>(now.tv_sec) + kEpochDifference) * 10000000ull
        + static_cast<uint64_t>(now.tv_nsec) / 100u;
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    const uint64_t count = t_source ? t_source() : systemFileTimeNow();
    time->dwLowDateTime = static_cast<DWORD>(count);
    time->dwHighDateTime = static_cast<DWORD>(count >> 32);
}

SystemTimeSource setSystemTimeSource(SystemTimeSource source)
{
    return std::exchange(t_source, std::move(source));
}

} // namespace win32
