/*
 * Fills a SYSTEMTIME from the calling thread's replacement source when one is set, else from the
 * real-time clock broken down by localtime_r. The source is thread-local, so replacing it on one
 * thread leaves the others on the system clock.
 */
#include "platform/win32/LocalTime.h"

#include <time.h>
#include <utility>

namespace win32 {

namespace {

thread_local LocalTimeSource t_source;

SYSTEMTIME systemLocalTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    SYSTEMTIME time{};
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time.wYear = static_cast<WORD>(parts.tm_year + 1900);
    time.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time.wDay = static_cast<WORD>(parts.tm_mday);
    time.wHour = static_cast<WORD>(parts.tm_hour);
    time.wMinute = static_cast<WORD>(parts.tm_min);
    // A leap second reads as the last second of its minute, as Windows never shows 60.
    time.wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
    time.wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
    return time;
}

} // namespace

void GetLocalTime(SYSTEMTIME* time)
{
    *time = t_source ? t_source() : systemLocalTime();
}

LocalTimeSource setLocalTimeSource(LocalTimeSource source)
{
    return std::exchange(t_source, std::move(source));
}

} // namespace win32
