#pragma once
// A registry string value addressed by one path text: a root name in its long or short
// form, then the sub-keys, separated by backslashes ("HKLM\Software\Maker\Product").
// An empty sub-key ("HKCU\\x", "HKCU\x\") names the key it follows again.
#include "support/iVirtStr.h"

#include <string>
#include <vector>

namespace bn {

// What ExamineStringRegistryEntry found.
enum : uint8_t {
    kEntryRead = 0, // the value was read
    kEntryNoValue = 1, // every key exists, the value cannot be read
    kEntryNoLastKey = 2, // the key named by the last segment cannot be opened
    kEntryNoMiddleKey = 4, // a key before the last segment cannot be opened
};

// Reads the value without creating anything. With kEntryRead and `text` given, *text
// receives a new string holding one reference for the caller; otherwise *text is left
// alone. Throws bnSimpleError "Bad registry base path <root>" for an unknown root, and
// bnSimpleError "ExamineStringRegistryEntry - value type is not string" for a value of
// another type, after storing its type through `type`. `reserved` is not read.
uint8_t ExamineStringRegistryEntry(iVirtStr* path, iVirtStr* valueName, int32_t reserved, DWORD* type, iVirtStr** text);

// Writes a REG_SZ value, creating the missing keys on the way (they stay when the write
// then fails). Throws bnSimpleError for an unknown root, the bare text
// "{FA788FF1-6133-11d3-B49C-0050040E255A}" when the last key cannot be created and
// "{FA788FF2-6133-11d3-B49C-0050040E255A}" for one before it, bnWin32Error
// "Registry call failed" when the value cannot be written.
void SetStringRegistryEntry(iVirtStr* path, iVirtStr* valueName, iVirtStr* value);

// The path cut at its backslashes. The first segment ends at the first backslash from
// position 1 on, so a leading backslash belongs to the root's name.
std::vector<std::string> RegistryPathSegments(const char* path);

} // namespace bn
