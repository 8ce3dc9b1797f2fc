/*
 * Wraps the narrow registry calls and adds two bounded string copies. The create and set functions
 * pass each result to ChkReg, which throws on failure, while the open function answers kNoKey and
 * the delete functions return a code. Open and create hand back raw handles, whereas the delete
 * functions keep theirs in a tHKEY so that early returns need no close of their own. Both delete
 * functions choose their method by IsWin95Family.
 */
#include "support/RegistryHelpers.h"

#include "platform/win32/LastError.h"
#include "support/ChkHelpers.h"
#include "support/TextFunctions.h"
#include "support/ThrowText.h"
#include "support/tPlatformInfo.h"

#include <cstring>

namespace bn {

namespace {

using Microsoft_Windows_helper::tHKEY;
using namespace win32::access;

constexpr const char* kRegistryFailed = "Registry call failed";
constexpr win32::REGSAM kDeleteAccess = DELETE | KEY_ENUMERATE_SUB_KEYS; // 0x10008

struct RootName {
    const char* name;
    HKEY key;
};

// Searched in this order; the first match wins.
constexpr RootName kRootNames[] = {
    {"HKCR", win32::HKEY_CLASSES_ROOT},
    {"HKCU", win32::HKEY_CURRENT_USER},
    {"HKLM", win32::HKEY_LOCAL_MACHINE},
    {"HKU", win32::HKEY_USERS},
    {"HKPD", win32::HKEY_PERFORMANCE_DATA},
    {"HKDD", win32::HKEY_DYN_DATA},
    {"HKCC", win32::HKEY_CURRENT_CONFIG},
    {"HKEY_CLASSES_ROOT", win32::HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", win32::HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", win32::HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", win32::HKEY_USERS},
    {"HKEY_PERFORMANCE_DATA", win32::HKEY_PERFORMANCE_DATA},
    {"HKEY_DYN_DATA", win32::HKEY_DYN_DATA},
    {"HKEY_CURRENT_CONFIG", win32::HKEY_CURRENT_CONFIG},
};

// Deletes depth first: each pass empties and deletes the first sub-key by recursion, then looks
// again. For A holding B and C the order is B, C, A. An error ends the walk at once, and keys
// already deleted stay deleted.
LONG deleteTreeWalk(HKEY parent, const char* name)
{
    // An empty name would open the parent itself, and the loop would then delete the parent's
    // other sub-keys.
    if (!name || !*name)
        return win32::error::BADKEY;
    HKEY opened = kNoKey;
    if (const LONG failure = win32::RegOpenKeyExA(parent, name, 0, kDeleteAccess, &opened))
        return failure;
    tHKEY key(opened);
    for (;;) {
        char subKey[261];
        DWORD length = 260;
        // Index 0 is right on every pass because the sub-key found before is gone; a rising index
        // would skip keys.
        const LONG found = win32::RegEnumKeyExA(key.Get(), 0, subKey, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == win32::error::NO_MORE_ITEMS)
            break;
        if (found != win32::error::SUCCESS)
            return found;
        if (const LONG inner = deleteTreeWalk(key.Get(), subKey))
            return inner;
    }
    key.Close();
    return win32::RegDeleteKeyA(parent, name);
}

} // namespace

HKEY RootKeyFromName(const char* name)
{
    if (!name)
        return kNoKey;
    for (const RootName& root : kRootNames) {
        // The lengths must agree first, so HKCU2 does not match HKCU merely by starting with it.
        if (slen(root.name) == slen(name) && snicmp(root.name, name, slen(name)) == 0)
            return root.key;
    }
    return kNoKey;
}

HKEY OpenRegistryKey(HKEY parent, const char* subKey, win32::REGSAM access)
{
    HKEY key = kNoKey;
    if (win32::RegOpenKeyExA(parent, subKey, 0, access, &key) != win32::error::SUCCESS)
        return kNoKey;
    return key;
}

HKEY CreateRegistryKey(HKEY parent, const char* subKey, win32::REGSAM access)
{
    HKEY key = kNoKey;
    ChkReg(win32::RegCreateKeyExA(parent, subKey, 0, nullptr, win32::regoption::REG_OPTION_NON_VOLATILE, access,
                                  nullptr, &key, nullptr),
           kRegistryFailed);
    return key;
}

void SetRegistryString(HKEY key, iVirtStr* valueName, iVirtStr* value)
{
    const char* text = value->GetNarrow();
    ChkReg(win32::RegSetValueExA(key, valueName->GetNarrow(), 0, win32::regtype::REG_SZ,
                                 reinterpret_cast<const win32::BYTE*>(text), value->GetNarrowLength() + 1),
           kRegistryFailed);
}

void SetRegistryDWord(HKEY key, iVirtStr* valueName, DWORD value)
{
    ChkReg(win32::RegSetValueExA(key, valueName->GetNarrow(), 0, win32::regtype::REG_DWORD,
                                 reinterpret_cast<const win32::BYTE*>(&value), sizeof value),
           kRegistryFailed);
}

DWORD GetRegistryDWord(HKEY key, const char* valueName, DWORD fallback)
{
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    if (win32::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<win32::BYTE*>(&value), &size)
        != win32::error::SUCCESS)
        return fallback;
    // Reached when the data fits 4 bytes, whatever its type: a REG_SZ "abc" takes 4 bytes and
    // throws here, while "abcd" takes 5, fails the query and yields the fallback.
    if (type != win32::regtype::REG_DWORD)
        ThrowText("{540B1420-4292-11d2-BA15-6C876A000000}");
    return value;
}

void CopyBounded(char* destination, const char* source, uint32_t capacity)
{
    if (capacity == 0)
        return;
    // Stopping at capacity - 1 leaves room for at least one zero in the fill below. With capacity
    // 5, "registry" becomes "regi" and one zero, and "ab" is followed by three zeros.
    const size_t length = strnlen(source, capacity - 1);
    std::memcpy(destination, source, length);
    std::memset(destination + length, 0, capacity - length);
}

void CopyChecked(char* destination, const char* source, uint32_t capacity)
{
    // No zero within the capacity means the terminator cannot fit: with capacity 4, "abc" passes
    // and "abcd" throws. Capacity 0 throws too, as both sides are 0.
    if (strnlen(source, capacity) == capacity)
        ThrowText("{13641D30-3DB1-11d2-BA10-16A35C000000}");
    CopyBounded(destination, source, capacity);
}

LONG DeleteRegistryKey(HKEY parent, const char* name)
{
    // In the Windows 95 family RegDeleteKeyA would take sub-keys along, so the code below first
    // looks for one and refuses if it finds it.
    if (!IsWin95Family())
        return win32::RegDeleteKeyA(parent, name);
    HKEY opened = kNoKey;
    if (const LONG failure = win32::RegOpenKeyExA(parent, name, 0, kDeleteAccess, &opened))
        return failure;
    tHKEY key(opened);
    char subKey[261];
    DWORD length = 261;
    const LONG found = win32::RegEnumKeyExA(key.Get(), 0, subKey, &length, nullptr, nullptr, nullptr, nullptr);
    key.Close();
    if (found == win32::error::SUCCESS)
        return win32::error::KEY_HAS_CHILDREN;
    if (found == win32::error::NO_MORE_ITEMS)
        return win32::RegDeleteKeyA(parent, name);
    return found;
}

LONG DeleteRegistryKeyTree(HKEY parent, const char* name)
{
    try {
        // The Windows 95 family's own key deletion takes the whole tree.
        if (IsWin95Family())
            return win32::RegDeleteTreeA(parent, name);
        return deleteTreeWalk(parent, name);
    } catch (...) {
        win32::SetLastError(static_cast<DWORD>(kDeleteTreeFailure));
        return kDeleteTreeFailure;
    }
}

} // namespace bn
