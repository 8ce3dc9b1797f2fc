#pragma once
// The calling thread's last Win32 error. Every function of this layer that fails the way a
// Win32 call would sets it before answering.
#include "platform/win32/Types.h"

namespace win32 {

DWORD GetLastError();
void SetLastError(DWORD error);

} // namespace win32
