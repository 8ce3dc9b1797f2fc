#pragma once
// The library's registry helpers. Every registry call is the narrow one; names and texts
// that arrive as iVirtStr objects are passed in their narrow form. Checked operations throw
// bnWin32Error "Registry call failed" with the call's own result as the error.
#include "support/iVirtStr.h"
#include "support/tHKEY.h"

namespace bn {

using Microsoft_Windows_helper::kNoKey;
using win32::HKEY;

// The root key of a root name ("HKCU", "HKEY_CURRENT_USER" ...), compared without case;
// kNoKey for a name not in the table.
HKEY RootKeyFromName(const char* name);

// kNoKey on any failure; never throws.
HKEY OpenRegistryKey(HKEY parent, const char* subKey, win32::REGSAM access);
// Opens or creates the key; checked.
HKEY CreateRegistryKey(HKEY parent, const char* subKey, win32::REGSAM access);

// REG_SZ with its terminating zero stored; checked.
void SetRegistryString(HKEY key, iVirtStr* valueName, iVirtStr* value);
void SetRegistryDWord(HKEY key, iVirtStr* valueName, DWORD value);

// The value, or `fallback` when the query fails (a missing value, or one longer than 4
// bytes). A value that was read but is not a REG_DWORD throws the bare text
// "{540B1420-4292-11d2-BA15-6C876A000000}".
DWORD GetRegistryDWord(HKEY key, const char* valueName, DWORD fallback);

// Copies at most capacity - 1 characters, stopping at the source's end, pads with zeros up
// to the capacity and always ends in a zero. Capacity 0 writes nothing.
void CopyBounded(char* destination, const char* source, uint32_t capacity);
// The same, but a source that does not end within `capacity` characters (its length + 1
// exceeds the capacity) throws the bare text "{13641D30-3DB1-11d2-BA10-16A35C000000}". The
// source is never read past the capacity.
void CopyChecked(char* destination, const char* source, uint32_t capacity);

// Deletes a key that has no sub-keys: 1020 (ERROR_KEY_HAS_CHILDREN) when it has some.
LONG DeleteRegistryKey(HKEY parent, const char* name);
// Deletes a key with everything below it. 1010 (ERROR_BADKEY) for an empty name; a sub-key
// that cannot be deleted stops the walk with its code. Any exception inside answers (and
// sets as last error) kDeleteTreeFailure.
LONG DeleteRegistryKeyTree(HKEY parent, const char* name);
inline constexpr LONG kDeleteTreeFailure = 0x2000C801;

// The narrow registry calls, unchanged.
using win32::RegCreateKeyExA;
using win32::RegDeleteKeyA;
using win32::RegEnumKeyExA;
using win32::RegOpenKeyExA;
using win32::RegQueryValueExA;
using win32::RegSetValueExA;

} // namespace bn
