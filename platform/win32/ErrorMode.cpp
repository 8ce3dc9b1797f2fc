/*
 * Keeps one mode for all threads; the exchange stores and fetches in one step.
 */
#include "platform/win32/ErrorMode.h"

#include <atomic>

namespace win32 {

namespace {
std::atomic<UINT> g_mode{0};
} // namespace

UINT SetErrorMode(UINT mode)
{
    return g_mode.exchange(mode);
}

UINT GetErrorMode()
{
    return g_mode.load();
}

} // namespace win32
