#pragma once
// Starts a program and waits on the calling thread until it ends, while the thread's
// windows stay alive: between polls of the child it dispatches the pending window messages
// (win32 MessagePump) and yields. Stopping the wait or reaching the time-out leaves the
// child running; nothing is terminated or signalled.
#include "support/iProcessCallBack.h"
#include "support/iVirtStr.h"

#include <string>

namespace bn {

// The result when the time-out was reached.
inline constexpr DWORD kProcessTimedOut = 0x737BFD76;

// The child's exit code (259 included: a child that ended is told by its end, not by its
// code), or the callback's stop value, or kProcessTimedOut. `arguments` (may be empty) are
// appended as given, so the caller quotes what needs quoting; `timeout` is in milliseconds,
// 0 without limit. Throws bnWin32Error "ChkWin (BOOL) Failed" when the program cannot be
// started or the child cannot be asked; what the callback or a dispatched handler throws
// passes to the caller. Handles are closed on every way out.
DWORD RunProcessAndWait(iVirtStr* program, iVirtStr* arguments, iProcessCallBack* callback, DWORD timeout);

// The command line: the program in double quotes, then one blank and the arguments when
// there are any.
std::string BuildProcessCommandLine(iVirtStr* program, iVirtStr* arguments);

} // namespace bn
