/*
 * Expands into a string of its own before touching the caller's buffer, so a call with size 0 and
 * a null buffer simply measures: "abc" answers 4.
 */
#include "platform/win32/EnvironmentStrings.h"

#include "platform/win32/Environment.h"
#include "platform/win32/LastError.h"

#include <cstring>
#include <string>

namespace win32 {

DWORD ExpandEnvironmentStringsA(const char* source, char* buffer, DWORD size)
{
    if (!source || (size > 0 && !buffer)) {
        SetLastError(error::INVALID_PARAMETER);
        return 0;
    }
    const std::string expanded = expandEnv(source);
    const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    if (needed <= size)
        std::memcpy(buffer, expanded.c_str(), needed);
    return needed;
}

} // namespace win32
