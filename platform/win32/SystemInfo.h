#pragma once
// What the system says about itself: its version, the file name of a loaded module, the
// user's name and the system folder. Failures set the thread's last error (LastError.h).
#include "platform/win32/Types.h"

#include <string>

namespace win32 {

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char16_t szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148 && sizeof(OSVERSIONINFOW) == 276);

// The caller sets dwOSVersionInfoSize to the record's size; another size answers FALSE
// with ERROR_INSUFFICIENT_BUFFER (122).
BOOL GetVersionExA(OSVERSIONINFOA* info);
BOOL GetVersionExW(OSVERSIONINFOW* info);

// The version the calls above report. Linux has no Windows version, so the system answers
// as the family and release the code above was last made for; tests set any other.
struct OsVersion {
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    std::string servicePack = "Service Pack 2";
    // Non-zero: the narrow or wide call fails with this last error.
    DWORD narrowFailure = 0;
    DWORD wideFailure = 0;
};
// Sets the version for the whole process and answers the one it replaces.
OsVersion setOsVersion(const OsVersion& version);

// A loaded module: null is the running program, any other value an address inside the
// executable or shared library meant (a module passes one of its own symbols).
using HMODULE = const void*;

// Fills `buffer` with the module's full native path. A name that does not fit is cut to
// `size` units without terminator, answers `size` and sets ERROR_INSUFFICIENT_BUFFER;
// 0 when the module cannot be told (last error ERROR_MOD_NOT_FOUND).
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size);

// The name of the user the process runs as. `size` holds the buffer's size in units and
// receives the units written, terminator included; a buffer that is too small answers
// FALSE with ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL GetUserNameA(char* buffer, DWORD* size);
BOOL GetUserNameW(char16_t* buffer, DWORD* size);

// The folder that stands for the Windows system folder, as a Windows path: the variable
// QUORVANE_SYSTEM_FOLDER when set, else "C:\WINDOWS\system32" (which nativePath maps into
// the user's own drive folder). Programs that the code expects there, such as the
// installer, are put there by the installation of their stand-ins.
std::string systemFolder();
// Answers the length, or the size needed (terminator included) when it does not fit.
UINT GetSystemDirectoryA(char* buffer, UINT size);
UINT GetSystemDirectoryW(char16_t* buffer, UINT size);

} // namespace win32
