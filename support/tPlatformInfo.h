#pragma once
// The platform the library runs on, read once per module: the Windows NT family, where the
// library calls the wide system functions, or the Windows 95 family and Win32s, where it
// calls the narrow ones and converts.
#include "platform/win32/SystemInfo.h"
#include "support/iUnknown.h"

namespace bn {

struct tPlatformInfo {
    bool Filled = false;
    bool Win32s = false;
    bool Win95Family = false; // 95 family, major 4 or later
    bool NTFamily = false;
    bool WideCalls = false;
    bool NarrowCallsOnly = false;
    bool Win95 = false; // 4.0, any build
    bool Win95OSR2 = false; // 4.0, build 1111
    bool Win95OSR2OrLater = false;
    bool Win95BeforeOSR2 = false;
    bool Win95Family5OrLater = false;
    bool NT4OrLater = false;
    bool NT5OrLater = false;
    bool NT4 = false;
    bool NT351 = false;
    bool NT351OrLater = false;
    bool NT351SP5OrLater = false;
    bool NT4SP2OrLater = false;
    bool NT4SP3OrLater = false;
    bool Win95FamilyOrNT351OrLater = false;
    bool Win95FamilyOrNT4OrLater = false;
};

// The flags of a version record; `wide` supplies the service-pack text and is read only
// for the NT family.
tPlatformInfo ComputePlatformInfo(const win32::OSVERSIONINFOA& version, const win32::OSVERSIONINFOW& wide);

// The module's platform flags, computed on first use. Both throw bnWin32Error "Unable to get
// version information" when the system does not tell its version; the next call tries again.
bool IsWin95Family();
bool IsNTFamily();
const tPlatformInfo& GetPlatformInfo();

// The cached version records. GetOSVersionInfo answers the narrow record; when only the
// wide call works, the narrow record is filled from the wide one.
const win32::OSVERSIONINFOA* GetOSVersionInfo();
const win32::OSVERSIONINFOW* GetOSVersionInfoW();

// Forgets the records and flags, so that a test's injected version is read afresh.
void ResetPlatformInfo();

} // namespace bn
