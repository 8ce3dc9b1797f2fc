#pragma once
// Thread-local storage slots in the Win32 shape: a process allocates an index once and every
// thread keeps its own value under it. A new or reused index reads null on every thread, as
// on Windows, until that thread sets it.
#include "platform/win32/Types.h"

namespace win32 {

// What TlsAlloc answers when every slot is in use (last error ERROR_NO_MORE_ITEMS).
constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
// The number of slots a process has: 64 basic ones and 1024 more, as on Windows.
constexpr DWORD TLS_SLOT_COUNT = 1088;

DWORD TlsAlloc();
// FALSE with ERROR_INVALID_PARAMETER for an index that is not allocated.
BOOL TlsFree(DWORD index);
// Null for a slot that this thread never set. An index that is not allocated answers null
// with ERROR_INVALID_PARAMETER; a good one clears the last error, so null values can be told.
void* TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, void* value);

// Whether this process allocated the index and has not freed it. An index learnt from
// outside (an inherited environment) is trusted only when this answers true.
bool TlsAllocatedHere(DWORD index);

} // namespace win32
