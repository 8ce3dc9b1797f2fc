#pragma once
// Milliseconds since an arbitrary start, as a 32-bit count that wraps after 49.7 days:
// callers subtract two readings in unsigned arithmetic so the wrap does no harm.
#include "platform/win32/Types.h"

#include <functional>

namespace win32 {

DWORD GetTickCount();

// Replaces the clock of the calling thread (an empty function restores the system's) and
// answers the one it replaces: waits with a time-out are tested without waiting.
using TickSource = std::function<DWORD()>;
TickSource setTickSource(TickSource source);

} // namespace win32
