/*
 * Turns the private folder's path into the Win32 answer.
 */
#include "platform/win32/TempPath.h"

#include "platform/win32/LastError.h"
#include "platform/win32/TempFolder.h"

#include <cstring>
#include <string>

namespace win32 {

DWORD GetTempPathA(DWORD size, char* buffer)
{
    std::string folder = tempFolder();
    if (folder.empty()) {
        SetLastError(error::PATH_NOT_FOUND);
        return 0;
    }
    folder += '\\';
    const DWORD length = static_cast<DWORD>(folder.size());
    // `length` excludes the terminator, so equality is already too small: a length of 19 needs a
    // size of 20.
    if (length >= size || !buffer)
        return length + 1;
    std::memcpy(buffer, folder.c_str(), length + 1);
    return length;
}

} // namespace win32
