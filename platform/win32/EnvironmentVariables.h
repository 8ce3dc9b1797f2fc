#pragma once
// The process environment in the Win32 calls' shape, over Environment.h.
#include "platform/win32/Types.h"

namespace win32 {

// Copies the value and its terminator into `buffer` and answers the value's length. A value
// that does not fit answers the size needed, terminator included, and leaves the buffer
// alone. A variable that is not set answers 0 with ERROR_ENVVAR_NOT_FOUND.
DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);

// Sets the variable, or removes it when `value` is null. FALSE with ERROR_INVALID_PARAMETER
// for a name the environment cannot hold (empty, or holding "=").
BOOL SetEnvironmentVariableA(const char* name, const char* value);

} // namespace win32
