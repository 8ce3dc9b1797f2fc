#pragma once
// LoadLibraryA, GetProcAddress and FreeLibrary over a table of in-process modules. No file
// is ever loaded: a "module" is a named set of entry points that this process already
// holds, so what a Windows program would load from a folder is decided by the table, and
// tests put fake modules where the code looks for them.
//
// A module is registered under a Windows path. A bare file name ("SHFolder.dll") stands for
// the file of that name in the system folder (SystemInfo.h), so it is found by its bare
// name and by its full path there. Paths compare without case. Built in: "SHFolder.dll"
// with SHGetFolderPathA and SHGetFolderPathW (SpecialFolders.h), and "msi.dll" with
// MsiGetProductInfoA (Msi.h), which loads only while the file msi.dll is in the system folder,
// and "kernel32.dll" with GetDiskFreeSpaceExA (DiskSpace.h).
#include "platform/win32/SystemInfo.h"

#include <string>
#include <utility>
#include <vector>

namespace win32 {

using FARPROC = void (*)();

template <class F>
FARPROC toProc(F* function)
{
    return reinterpret_cast<FARPROC>(function);
}

using ModuleExports = std::vector<std::pair<std::string, FARPROC>>;

// Whether a module loads only while a file is at its path, as a library that an installation
// puts in place.
enum class NeedsFile { No, Yes };

// Adds the module, replacing one registered under the same path (a built-in one is
// hidden, not replaced, and comes back when the registration is removed).
void registerModule(const std::string& windowsPath, ModuleExports exports, NeedsFile needsFile = NeedsFile::No);
// Removes the registration; false when there was none.
bool unregisterModule(const std::string& windowsPath);

// A handle to the module registered for the path, its load count raised; null with
// ERROR_MOD_NOT_FOUND when there is none (or the path is null).
HMODULE LoadLibraryA(const char* path);
// The module registered for the path without raising its load count; null with
// ERROR_MOD_NOT_FOUND when there is none.
HMODULE GetModuleHandleA(const char* path);
// The entry point by its exact name; null with ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Lowers the load count; FALSE with ERROR_INVALID_HANDLE for a handle the table did not give.
BOOL FreeLibrary(HMODULE module);

// How many loads of the module registered for the path are not yet freed.
int moduleLoadCount(const std::string& windowsPath);

} // namespace win32
