#pragma once
// Special folders and system paths. The folder lookup keeps the contract of the shell's
// SHGetFolderPathW on every platform family. It finds the shell folder module the way the
// system would: the system folder's copy when it is recent enough (5.0.2014.204), else a
// private copy beside the program, else the system copy anyway. Modules come from the
// process's module table (platform/win32/ModuleTable.h), so nothing is loaded from disk.
#include "support/iVirtStr.h"

#include "platform/win32/ModuleTable.h"
#include "platform/win32/Process.h"
#include "platform/win32/SpecialFolders.h"

#include <string>

namespace bn {

// The oldest system copy used directly: 5.0.2014.204 as major<<48 | minor<<32 | build<<16 | rev.
inline constexpr uint64_t kShellFolderMinVersion = 0x0005000007DE00CCull;

// Never throws: a failure to find or load the module, a missing entry point or an exception
// during the call answers E_FAIL with an empty output; a failing shell call answers its own
// HRESULT. `path` holds MAX_PATH wide units.
HRESULT ShellGetFolderPath(win32::HWND owner, int folder, win32::HANDLE token, DWORD flags, char16_t* path);

// The folder's current path; `create` or-s in CSIDL_FLAG_CREATE. A failed lookup raises
// bnSimpleError "ChkShell Failed (No Text)" with the HRESULT; S_FALSE is no failure.
ValidRetPtr<iVirtStr> GetSpecialFolderPath(int8_t folder, bool create);

// The text with "\" appended unless it already ends in one; "" stays "".
std::string IncludeTrailingBackslash(const std::string& text);

// The system calls, unchanged.
win32::UINT GetSystemDirectoryA(char* buffer, win32::UINT size);
win32::HMODULE LoadLibraryA(const char* path);
win32::FARPROC GetProcAddress(win32::HMODULE module, const char* name);

} // namespace bn
