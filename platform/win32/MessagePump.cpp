/*
 * Keeps the pump hook, yield hook and carried exception of each thread in thread-local variables.
 * DispatchOnePending empties the exception slot, runs the hook, then rethrows what a handler left
 * there.
 */
#include "platform/win32/MessagePump.h"

#include <time.h>
#include <utility>

namespace win32 {

namespace {

thread_local MessagePumpHook t_pump;
thread_local YieldHook t_yield;
thread_local std::exception_ptr t_carried;

void pause(DWORD milliseconds)
{
    timespec delay{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal ends nanosleep early and leaves the unslept rest in delay, so the loop sleeps only
    // what remains.
    while (nanosleep(&delay, &delay) != 0) { }
}

} // namespace

MessagePumpHook setMessagePumpHook(MessagePumpHook hook)
{
    return std::exchange(t_pump, std::move(hook));
}

YieldHook setYieldHook(YieldHook hook)
{
    return std::exchange(t_yield, std::move(hook));
}

bool DispatchOnePending()
{
    if (!t_pump)
        return false;
    t_carried = nullptr;
    const bool dispatched = t_pump();
    if (t_carried)
        std::rethrow_exception(std::exchange(t_carried, nullptr));
    return dispatched;
}

void carryOutOfPump(std::exception_ptr exception)
{
    if (!t_carried)
        t_carried = std::move(exception);
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds != 0) {
        pause(milliseconds);
        return;
    }
    if (t_yield)
        t_yield();
    else
        pause(1);
}

} // namespace win32
