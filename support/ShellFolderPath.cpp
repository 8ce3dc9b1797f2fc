/*
 * Finds special folders through SHGetFolderPath in a module loaded for each lookup and freed
 * afterwards. ShellGetFolderPath picks and loads the module, calls the wide or narrow entry point
 * by platform family, and turns exceptions into E_FAIL. GetSpecialFolderPath builds on it and
 * turns failing results back into exceptions through ChkShell.
 */
#include "support/ShellFolderPath.h"

#include "support/ChkHelpers.h"
#include "support/CreateVirtStr.h"
#include "support/CsConv.h"
#include "support/SystemHelpers.h"
#include "support/tPlatformInfo.h"
#include "support/tStackVirtStr.h"

namespace bn {

namespace {

using win32::HANDLE;
using win32::HMODULE;
using win32::HWND;
using win32::MAX_PATH;

constexpr const char* kModuleName = "SHFolder.dll";

using GetFolderPathA = HRESULT (*)(HWND, int, HANDLE, DWORD, char*);
using GetFolderPathW = HRESULT (*)(HWND, int, HANDLE, DWORD, char16_t*);

// A file whose version cannot be read counts as version 0, which is below the minimum and so sends
// the search to the private copy.
uint64_t versionOrZero(const std::string& path)
{
    try {
        tStackVirtStr text(path.c_str());
        return GetFileVersionNumber(&text);
    } catch (...) {
        return 0;
    }
}

// The shell folder module, loaded; throws when neither copy can be loaded.
HMODULE loadShellFolderModule()
{
    char systemFolder[MAX_PATH];
    const win32::UINT length = ChkWin(static_cast<DWORD>(GetSystemDirectoryA(systemFolder, MAX_PATH)),
                                      "{B66E04F0-FBFE-11d2-B278-0050040E255A}");
    // A folder that does not fit the buffer comes back as the size it needs.
    if (length >= static_cast<win32::UINT>(MAX_PATH))
        ThrowLastWin32Error("{B66E04F0-FBFE-11d2-B278-0050040E255A}");
    const std::string systemCopy = std::string(systemFolder, length) + "\\" + kModuleName;

    HMODULE module = nullptr;
    // Version 5.0.2014.203 is still too old here, while 5.0.2014.204 skips the private copy.
    if (versionOrZero(systemCopy) < kShellFolderMinVersion) {
        const std::string privateCopy =
            IncludeTrailingBackslash(GetModuleDirectory(nullptr)->GetNarrow()) + kModuleName;
        module = LoadLibraryA(privateCopy.c_str());
    }
    // Reached with no module either because the system copy is recent enough or because the
    // private copy did not load; failure here is final and throws.
    if (!module)
        module = ChkWin(LoadLibraryA(systemCopy.c_str()), "{0896B8B1-FC01-11d2-B278-0050040E255A}");
    return module;
}

HRESULT callModule(HMODULE module, HWND owner, int folder, HANDLE token, DWORD flags, char16_t* path)
{
    const auto narrowCall = reinterpret_cast<GetFolderPathA>(GetProcAddress(module, "SHGetFolderPathA"));
    const auto wideCall = reinterpret_cast<GetFolderPathW>(GetProcAddress(module, "SHGetFolderPathW"));
    // The NT family gets the wide call, which writes straight into path; the others go through a
    // narrow buffer and a conversion.
    if (IsNTFamily()) {
        if (!wideCall) {
            path[0] = 0;
            return win32::E_FAIL;
        }
        return wideCall(owner, folder, token, flags, path);
    }
    if (!narrowCall) {
        path[0] = 0;
        return win32::E_FAIL;
    }
    char narrow[MAX_PATH] = {};
    const HRESULT result = narrowCall(owner, folder, token, flags, narrow);
    // Guarantees an end for the conversion below, whatever the call wrote.
    narrow[MAX_PATH - 1] = 0;
    // Only negative results are failures, so S_FALSE still delivers its path.
    if (result < 0)
        path[0] = 0;
    else
        CsConv<char16_t>(narrow).CopyToZ(path, MAX_PATH);
    return result;
}

} // namespace

HRESULT ShellGetFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, char16_t* path)
{
    // Loading has its own try block because a failure there leaves no module to free, while every
    // way out of the second block must free it.
    HMODULE module = nullptr;
    try {
        module = loadShellFolderModule();
    } catch (...) {
        path[0] = 0;
        return win32::E_FAIL;
    }
    try {
        const HRESULT result = callModule(module, owner, folder, token, flags, path);
        win32::FreeLibrary(module);
        return result;
    } catch (...) {
        win32::FreeLibrary(module);
        path[0] = 0;
        return win32::E_FAIL;
    }
}

ValidRetPtr<iVirtStr> GetSpecialFolderPath(int8_t folder, bool create)
{
    char16_t buffer[MAX_PATH] = {};
    const int identifier = static_cast<int>(folder) | (create ? win32::csidl::FLAG_CREATE : 0);
    ChkShell(ShellGetFolderPath(nullptr, identifier, win32::NULL_HANDLE, 0, buffer));
    return CreateVirtStr(buffer);
}

std::string IncludeTrailingBackslash(const std::string& text)
{
    // Empty text is left alone because a lone backslash would name the root of the current drive.
    if (text.empty() || text.back() == '\\')
        return text;
    return text + "\\";
}

win32::UINT GetSystemDirectoryA(char* buffer, win32::UINT size)
{
    return win32::GetSystemDirectoryA(buffer, size);
}

win32::HMODULE LoadLibraryA(const char* path)
{
    return win32::LoadLibraryA(path);
}

win32::FARPROC GetProcAddress(win32::HMODULE module, const char* name)
{
    return win32::GetProcAddress(module, name);
}

} // namespace bn
