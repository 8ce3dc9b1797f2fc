#pragma once
// Small system helpers that hide the difference between the platform families: the file
// name and folder of a module, the fixed version of a file, the user's name.
#include "platform/win32/SystemInfo.h"
#include "support/iVirtStr.h"

namespace bn {

namespace win {

// The module's file name in the caller's wide buffer of `size` units: the count written, 0
// on failure. A name that fills the whole buffer comes back without terminator. On the
// narrow path a failure sets the last error to kModuleNameFailure.
DWORD GetModuleFileName(win32::HMODULE module, char16_t* buffer, DWORD size);

// The user's name with its terminator; *size receives the units needed. On the narrow path
// a name that does not fit answers FALSE with ERROR_BUFFER_OVERFLOW.
BOOL GetUserName(char16_t* buffer, DWORD* size);

} // namespace win

inline constexpr DWORD kModuleNameFailure = 0x2000C800;

// The module's full file name, however long. Throws bnWin32Error
// "{00580AD1-F687-11d2-B77B-0050040E255A} win::GetModuleFileName(...) Failed".
ValidRetPtr<iVirtStr> GetModuleFileNameStr(win32::HMODULE module);

// The module's folder without a trailing separator: the name cut at its last "\" or "/";
// "" for a name without either.
ValidRetPtr<iVirtStr> GetModuleDirectory(win32::HMODULE module);

// The file's fixed version, a.b.c.d as a·2^48 + b·2^32 + c·2^16 + d. A missing file or one
// without version information throws bnWin32Error; it never answers 0.
uint64_t GetFileVersionNumber(iVirtStr* path);

// The library's debug-output sink: does nothing.
void DebugOutputText(const char* text);

} // namespace bn
