/*
 * Maps the optional and bool answers of getEnv and setEnv to Win32 return values and last errors.
 */
#include "platform/win32/EnvironmentVariables.h"

#include "platform/win32/Environment.h"
#include "platform/win32/LastError.h"

#include <cstring>

namespace win32 {

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size)
{
    const auto value = name ? getEnv(name) : std::nullopt;
    if (!value) {
        SetLastError(error::ENVVAR_NOT_FOUND);
        return 0;
    }
    // "abc" needs 4: size 4 copies it and answers 3, size 3 answers 4, so success is an answer
    // below size.
    const auto needed = static_cast<DWORD>(value->size() + 1);
    if (!buffer || needed > size)
        return needed;
    std::memcpy(buffer, value->c_str(), needed);
    return needed - 1;
}

BOOL SetEnvironmentVariableA(const char* name, const char* value)
{
    const bool done = name && setEnv(name, value ? std::optional<std::string_view>(value) : std::nullopt);
    if (!done) {
        SetLastError(error::INVALID_PARAMETER);
        return FALSE_;
    }
    return TRUE_;
}

} // namespace win32
