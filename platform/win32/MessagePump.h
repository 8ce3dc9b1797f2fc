#pragma once
// The calling thread's window messages, as code that waits on the thread without blocking
// it sees them. The GUI registers how one pending message is dispatched (the launcher hands
// over its toolkit's event processing); without a GUI there is never a message.
//
// Exceptions: a handler that runs inside a dispatch must not let an exception unwind
// through the toolkit's own frames. It hands the exception to carryOutOfPump instead, and
// DispatchOnePending rethrows it to its caller once the dispatch has returned. An
// exception that the hook itself throws reaches the caller directly.
#include "platform/win32/Types.h"

#include <exception>
#include <functional>

namespace win32 {

// Dispatches one pending message; false when none was pending.
using MessagePumpHook = std::function<bool()>;
// Gives up the processor for a moment.
using YieldHook = std::function<void()>;

// Both hooks belong to the calling thread, as its message queue does; an empty function
// restores the default. Each answers the hook it replaces.
MessagePumpHook setMessagePumpHook(MessagePumpHook hook);
YieldHook setYieldHook(YieldHook hook);

// One pass of the PeekMessage / TranslateMessage / DispatchMessage loop: true when a
// message was dispatched. Rethrows what a handler carried out of the dispatch.
bool DispatchOnePending();

// Called by a handler inside a dispatch; the first exception carried wins.
void carryOutOfPump(std::exception_ptr exception);

// Sleep(0) yields through the yield hook (by default a pause of one millisecond, so a
// polling loop does not keep a processor busy); other values sleep that long.
void Sleep(DWORD milliseconds);

} // namespace win32
