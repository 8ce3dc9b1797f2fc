/*
 * Reads the Windows version and derives a set of yes-or-no flags from it. GetPlatformInfo takes
 * the narrow record, adds the wide one only for the NT family, and hands both to
 * ComputePlatformInfo, which touches no shared state. Records and flags sit in one static object
 * behind one lock. Each is marked valid only after it has been filled, so a failed read is not
 * taken for a cached answer.
 */
#include "support/tPlatformInfo.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WideText.h"
#include "support/ChkHelpers.h"

#include <cstring>
#include <mutex>
#include <string_view>

namespace bn {

namespace {

using win32::OSVERSIONINFOA;
using win32::OSVERSIONINFOW;

// Filled on first use under one lock, so two threads never write the records at once.
struct PlatformState {
    // Recursive because GetPlatformInfo holds the lock while it calls GetOSVersionInfo and
    // GetOSVersionInfoW, which take it again; a plain mutex would deadlock there.
    std::recursive_mutex mutex;
    OSVERSIONINFOA narrow{};
    OSVERSIONINFOW wide{};
    bool narrowValid = false;
    bool wideValid = false;
    tPlatformInfo info;
};

PlatformState& state()
{
    static PlatformState instance;
    return instance;
}

[[noreturn]] void throwNoVersion()
{
    throw bnWin32Error("Unable to get version information", tErrorCode::FromLastError());
}

// The bounded, case-sensitive comparison over at most 128 units of the record's text.
bool servicePackIs(const OSVERSIONINFOW& wide, std::u16string_view text)
{
    // The view first spans the whole array and is then cut at the first null. Without a null, find
    // gives npos and substr keeps every unit, so nothing past the array is read.
    std::u16string_view held(wide.szCSDVersion, std::size(wide.szCSDVersion));
    held = held.substr(0, held.find(u'\0'));
    return held == text;
}

bool servicePackAtLeast3(const OSVERSIONINFOW& wide)
{
    for (std::u16string_view text : {u"Service Pack 3", u"Service Pack 4", u"Service Pack 5", u"Service Pack 6"}) {
        if (servicePackIs(wide, text))
            return true;
    }
    return false;
}

const OSVERSIONINFOW* wideRecordLocked(PlatformState& s)
{
    if (!s.wideValid) {
        // The system tells the record's layout by this size, so it has to be set before the call.
        s.wide.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        if (!win32::GetVersionExW(&s.wide))
            throwNoVersion();
        s.wideValid = true;
    }
    return &s.wide;
}

} // namespace

tPlatformInfo ComputePlatformInfo(const OSVERSIONINFOA& version, const OSVERSIONINFOW& wide)
{
    tPlatformInfo p;
    const DWORD major = version.dwMajorVersion;
    const DWORD minor = version.dwMinorVersion;
    // On the Windows 95 family the high word of the build number repeats the major and minor
    // version. Only the low word is the build: 0x04000457 gives 0x457, which is 1111.
    const DWORD build = version.dwBuildNumber & 0xFFFF;
    switch (version.dwPlatformId) {
    case win32::VER_PLATFORM_WIN32s: p.Win32s = true; break;
    case win32::VER_PLATFORM_WIN32_WINDOWS:
        p.Win95Family5OrLater = major >= 5;
        if (major >= 4) {
            p.Win95Family = true;
            if (major == 4 && minor == 0) {
                p.Win95 = true;
                p.Win95OSR2 = build == 1111;
                p.Win95BeforeOSR2 = build < 1111;
            }
            // A version such as 4.10 counts as later by its minor number whatever its build, while
            // 4.0 needs build 1111.
            p.Win95OSR2OrLater = major >= 5 || (major == 4 && minor > 0) || p.Win95OSR2;
        }
        break;
    case win32::VER_PLATFORM_WIN32_NT:
        p.NTFamily = true;
        p.NT5OrLater = major >= 5;
        if (major >= 4) {
            p.NT4OrLater = true;
            p.NT4 = major == 4;
            const bool nt40 = major == 4 && minor == 0;
            // The service pack text matters only on 4.0, since a higher major version counts as
            // later by itself. So 5.0 with no text sets both flags, and 4.0 with "Service Pack 2"
            // sets only the SP2 one.
            p.NT4SP3OrLater = major > 4 || (nt40 && servicePackAtLeast3(wide));
            p.NT4SP2OrLater = p.NT4SP3OrLater || (nt40 && servicePackIs(wide, u"Service Pack 2"));
        }
        if (major >= 4 || (major == 3 && minor >= 51)) {
            p.NT351OrLater = true;
            p.NT351 = major == 3 && minor == 51;
            p.NT351SP5OrLater = major > 3 || minor > 51 || (p.NT351 && servicePackIs(wide, u"Service Pack 5"));
        }
        break;
    default: break;
    }
    // These combine the flags set above, so they must follow the switch. For an unrecognized
    // platform id both WideCalls and NarrowCallsOnly stay false.
    p.WideCalls = p.NTFamily;
    p.NarrowCallsOnly = p.Win95Family || p.Win32s;
    p.Win95FamilyOrNT351OrLater = p.Win95Family || p.NT351OrLater;
    p.Win95FamilyOrNT4OrLater = p.Win95Family || p.NT4OrLater;
    p.Filled = true;
    return p;
}

const OSVERSIONINFOA* GetOSVersionInfo()
{
    PlatformState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.narrowValid)
        return &s.narrow;
    s.narrow.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!win32::GetVersionExA(&s.narrow)) {
        // When the wide call fails too, this throws before narrowValid is set.
        const OSVERSIONINFOW* wide = wideRecordLocked(s);
        s.narrow.dwMajorVersion = wide->dwMajorVersion;
        s.narrow.dwMinorVersion = wide->dwMinorVersion;
        s.narrow.dwBuildNumber = wide->dwBuildNumber;
        s.narrow.dwPlatformId = wide->dwPlatformId;
        // std::string::copy writes no terminator. Clearing the field first and leaving its last
        // byte out of the copy keeps even a shortened text terminated.
        std::memset(s.narrow.szCSDVersion, 0, sizeof s.narrow.szCSDVersion);
        win32::toNarrow(wide->szCSDVersion).copy(s.narrow.szCSDVersion, sizeof s.narrow.szCSDVersion - 1);
    }
    s.narrowValid = true;
    return &s.narrow;
}

const OSVERSIONINFOW* GetOSVersionInfoW()
{
    PlatformState& s = state();
    std::lock_guard lock(s.mutex);
    return wideRecordLocked(s);
}

const tPlatformInfo& GetPlatformInfo()
{
    PlatformState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.info.Filled) {
        const OSVERSIONINFOA* version = GetOSVersionInfo();
        // A blank record is enough outside the NT family, where the service pack text is not read,
        // and it spares those systems the wide call.
        static const OSVERSIONINFOW kNoWide{};
        const OSVERSIONINFOW* wide =
            version->dwPlatformId == win32::VER_PLATFORM_WIN32_NT ? GetOSVersionInfoW() : &kNoWide;
        s.info = ComputePlatformInfo(*version, *wide);
    }
    return s.info;
}

bool IsWin95Family()
{
    return GetPlatformInfo().Win95Family;
}

bool IsNTFamily()
{
    return GetPlatformInfo().NTFamily;
}

// Pointers and references handed out earlier still lead to the same static object: the flags
// behind them are cleared at once, and the records are overwritten by the next read.
void ResetPlatformInfo()
{
    PlatformState& s = state();
    std::lock_guard lock(s.mutex);
    s.narrowValid = s.wideValid = false;
    s.info = tPlatformInfo{};
}

} // namespace bn
