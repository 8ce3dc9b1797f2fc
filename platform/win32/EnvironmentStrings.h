#pragma once
// ExpandEnvironmentStringsA over the process environment (Environment.h).
#include "platform/win32/Types.h"

namespace win32 {

// Copies `source` with each %NAME% replaced by the variable's value into `buffer`; a name
// that is not set stays as written. Answers the units written, terminator included. When
// the text does not fit, nothing is written and the answer is the size needed, terminator
// included. A null source answers 0 with ERROR_INVALID_PARAMETER.
DWORD ExpandEnvironmentStringsA(const char* source, char* buffer, DWORD size);

} // namespace win32
