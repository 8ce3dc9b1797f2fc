#pragma once
// GetTempPathA: the user's private temporary folder (TempFolder.h).
#include "platform/win32/Types.h"

namespace win32 {

// Copies the folder's path with a trailing "\" (as Windows ends it) and a terminator into
// `buffer` and answers its length without the terminator. When it does not fit, nothing is
// written and the answer is the size needed, terminator included. 0 when the folder cannot
// be made or is not safe to use (last error ERROR_PATH_NOT_FOUND).
DWORD GetTempPathA(DWORD size, char* buffer);

} // namespace win32
