/*
 * Answers the Win32 questions about version, module name, user and system folder. The A and W
 * forms of a call start from the same narrow text; the W form widens it with toWide, and a shared
 * template then checks the caller's buffer and copies. The templates differ in how they treat a
 * short buffer, so they cannot stand in for one another. The reported version and the remembered
 * user name are shared by all threads, each behind its own mutex.
 */
#include "platform/win32/SystemInfo.h"

#include "platform/win32/Environment.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

// A function-local static is built on first use, so a call made while other files' globals are
// still being initialized finds it ready.
std::mutex& versionMutex()
{
    static std::mutex mutex;
    return mutex;
}

OsVersion& currentVersion()
{
    static OsVersion version;
    return version;
}

// Fills the record the caller sized, or fails as the injected version says.
template <class Info, class Convert>
BOOL answerVersion(Info* info, DWORD OsVersion::*failure, Convert convert)
{
    // The size tells the two layouts apart: 148 bytes narrow, 276 wide. A narrow record passed to
    // the wide call is refused before anything is written past its end.
    if (!info || info->dwOSVersionInfoSize != sizeof(Info)) {
        SetLastError(error::INSUFFICIENT_BUFFER);
        return FALSE_;
    }
    std::lock_guard lock(versionMutex());
    const OsVersion& version = currentVersion();
    // `failure` is a pointer to member that picks narrowFailure or wideFailure, so one form can
    // fail while the other succeeds. The record is still untouched here.
    if (version.*failure) {
        SetLastError(version.*failure);
        return FALSE_;
    }
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = version.platformId;
    std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), 0);
    // At most 127 of the 128 units are copied, and copy() adds no terminator: the zero fill above
    // supplies it.
    convert(version.servicePack).copy(info->szCSDVersion, std::size(info->szCSDVersion) - 1);
    return TRUE_;
}

std::string modulePath(HMODULE module)
{
    return module ? componentPath(module) : programPath();
}

// The account name of `user` from the user database; empty when it has none.
std::string accountName(uid_t user)
{
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int failure = getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer was too small. It doubles from 1024 bytes up to 1 MiB; if that
        // is still too small, the account counts as having no name.
        if (failure == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // pw_name points into `buffer`, so it must be copied into the returned string before the
        // buffer goes.
        if (failure == 0 && found && found->pw_name && *found->pw_name)
            return found->pw_name;
        return {};
    }
}

std::string userName()
{
    // The account a process runs as keeps its name while the process runs: it is read from the
    // user database once per user id (the id changes only if the process changes it).
    struct Known {
        bool found = false;
        uid_t user = 0;
        std::string name;
    };
    static std::mutex mutex;
    static Known known;
    const uid_t user = geteuid();
    {
        std::lock_guard lock(mutex);
        if (known.found && known.user == user)
            return known.name;
    }
    // The lookup runs without the lock, so a slow user database does not hold up other threads;
    // two threads may both look up and store. An empty result is not remembered, so the next call
    // tries again.
    if (std::string name = accountName(user); !name.empty()) {
        std::lock_guard lock(mutex);
        known = {true, user, name};
        return name;
    }
    for (const char* name : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(name); value && *value)
            return value;
    }
    return {};
}

// Copies a whole name with its terminator, or reports the size needed.
template <class C>
BOOL answerName(std::basic_string_view<C> name, C* buffer, DWORD* size)
{
    if (!size) {
        SetLastError(error::INVALID_PARAMETER);
        return FALSE_;
    }
    // The terminator is counted: "guest" needs 6, so a size of 5 fails and is changed to 6. An
    // empty name still needs 1.
    const DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(error::INSUFFICIENT_BUFFER);
        return FALSE_;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = C{};
    *size = needed;
    return TRUE_;
}

template <class C>
UINT answerFolder(std::basic_string_view<C> folder, C* buffer, UINT size)
{
    // Unlike answerName, this sets no last error; the caller compares the answer with its size.
    // The 19 units of "C:\WINDOWS\system32" answer 20 for a size of 19, and 19 for a size of 20.
    if (!buffer || size <= folder.size())
        return static_cast<UINT>(folder.size() + 1);
    folder.copy(buffer, folder.size());
    buffer[folder.size()] = C{};
    return static_cast<UINT>(folder.size());
}

template <class C>
DWORD answerModuleName(std::basic_string_view<C> name, C* buffer, DWORD size)
{
    if (name.empty()) {
        SetLastError(error::MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(error::INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD written = copyCut(name, buffer, size);
    // copyCut answers `size` only when it had no room for the terminator, so a name of exactly
    // `size` units also counts as cut.
    if (written == size)
        SetLastError(error::INSUFFICIENT_BUFFER);
    return written;
}

} // namespace

OsVersion setOsVersion(const OsVersion& version)
{
    // One lock covers both the read and the write, so no version set by another thread is lost
    // between them.
    std::lock_guard lock(versionMutex());
    OsVersion previous = currentVersion();
    currentVersion() = version;
    return previous;
}

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    return answerVersion(info, &OsVersion::narrowFailure, [](const std::string& text) { return text; });
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    return answerVersion(info, &OsVersion::wideFailure, [](const std::string& text) { return toWide(text); });
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size)
{
    const std::string name = modulePath(module);
    return answerModuleName(std::string_view(name), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size)
{
    // The named string must outlive the view passed on; the sizes below count UTF-16 units, not
    // UTF-8 bytes.
    const std::u16string name = toWide(modulePath(module));
    return answerModuleName(std::u16string_view(name), buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size)
{
    const std::string name = userName();
    return answerName(std::string_view(name), buffer, size);
}

BOOL GetUserNameW(char16_t* buffer, DWORD* size)
{
    const std::u16string name = toWide(userName());
    return answerName(std::u16string_view(name), buffer, size);
}

std::string systemFolder()
{
    // A variable that is set but empty counts as unset. It is read afresh on each call.
    if (auto configured = getEnv("QUORVANE_SYSTEM_FOLDER"); configured && !configured->empty())
        return *configured;
    return "C:\\WINDOWS\\system32";
}

UINT GetSystemDirectoryA(char* buffer, UINT size)
{
    const std::string folder = systemFolder();
    return answerFolder(std::string_view(folder), buffer, size);
}

UINT GetSystemDirectoryW(char16_t* buffer, UINT size)
{
    const std::u16string folder = toWide(systemFolder());
    return answerFolder(std::u16string_view(folder), buffer, size);
}

} // namespace win32
