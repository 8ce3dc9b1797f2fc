/*
 * Reads milliseconds from the thread's replacement clock, or else from the monotonic clock, which
 * setting the date does not move.
 */
#include "platform/win32/TickCount.h"

#include <time.h>
#include <utility>

namespace win32 {

namespace {
thread_local TickSource t_source;
}

DWORD GetTickCount()
{
    if (t_source)
        return t_source();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits: 4294967296 reads as 0.
    return static_cast<DWORD>(ms);
}

TickSource setTickSource(TickSource source)
{
    return std::exchange(t_source, std::move(source));
}

} // namespace win32
