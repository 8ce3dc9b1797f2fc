/*
 * Walks a registry path one key at a time from its root, then reads or writes a string value in
 * the key it ends on. Both operations cut the path with RegistryPathSegments and resolve the first
 * segment with rootOf. Reading opens existing keys and reports a missing one as a code, while
 * writing creates them and throws on failure.
 */
#include "support/RegistryEntry.h"

#include "support/ChkHelpers.h"
#include "support/CreateVirtStr.h"
#include "support/GuidFromText.h"
#include "support/RegistryHelpers.h"
#include "support/ThrowText.h"

#include <string_view>

namespace bn {

namespace {

using Microsoft_Windows_helper::tHKEY;
using namespace win32::access;

// Any key on the way may be the parent of a missing one, so each is asked for the right to create
// sub-keys.
constexpr win32::REGSAM kCreateAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE; // 0x2001F

GUID siteOf(const char* text)
{
    // Zeroed first, because GuidFromText leaves the fields it does not reach unwritten.
    GUID site{};
    GuidFromText(text, site);
    return site;
}

[[noreturn]] void throwSimple(const std::string& text, const char* site)
{
    const GUID guid = siteOf(site);
    throw bnSimpleError(text.c_str(), &guid, tErrorCode());
}

HKEY rootOf(const std::vector<std::string>& segments, const char* site)
{
    const HKEY root = RootKeyFromName(segments.front().c_str());
    if (root == kNoKey)
        throwSimple("Bad registry base path " + segments.front(), site);
    return root;
}

const char* narrowName(iVirtStr* name)
{
    // A null name addresses the key's default value in the registry calls.
    return name ? name->GetNarrow() : nullptr;
}

} // namespace

std::vector<std::string> RegistryPathSegments(const char* path)
{
    const std::string_view text(path ? path : "");
    std::vector<std::string> segments;
    size_t end = text.size() > 1 ? text.find('\\', 1) : std::string_view::npos;
    // There is at least one segment even for a null or empty path, so rootOf can use front().
    segments.emplace_back(text.substr(0, end));
    while (end != std::string_view::npos) {
        const size_t start = end + 1;
        end = text.find('\\', start);
        // After a trailing backslash `start` equals the size, which substr accepts: "HKCU\x\"
        // gives "HKCU", "x" and "".
        segments.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    return segments;
}

uint8_t ExamineStringRegistryEntry(iVirtStr* path, iVirtStr* valueName, int32_t, DWORD* type, iVirtStr** text)
{
    const std::vector<std::string> segments = RegistryPathSegments(path->GetNarrow());
    tHKEY key(rootOf(segments, "{246848F1-F038-11d2-B22D-2AF6AA000000}"));
    // Segment 0 is the root already held; a path of the root alone skips the loop and reads from
    // the root itself.
    for (size_t i = 1; i < segments.size(); ++i) {
        const HKEY next = OpenRegistryKey(key.Get(), segments[i].c_str(), KEY_READ);
        // For "HKLM\A\B" a failure at A (i = 1) answers kEntryNoMiddleKey and one at B (i = 2)
        // answers kEntryNoLastKey.
        if (next == kNoKey)
            return i + 1 == segments.size() ? kEntryNoLastKey : kEntryNoMiddleKey;
        // The child is opened through the parent's handle, so the holder changes over only
        // afterwards.
        key.Reset(next);
    }

    std::vector<win32::BYTE> data(256);
    DWORD valueType = 0;
    DWORD size = static_cast<DWORD>(data.size());
    LONG result;
    // On MORE_DATA the call puts the needed byte count into `size`. The value may grow before the
    // next try, hence a loop and not a single retry.
    while ((result = win32::RegQueryValueExA(key.Get(), narrowName(valueName), nullptr, &valueType, data.data(), &size))
           == win32::error::MORE_DATA) {
        data.resize(size);
    }
    // Covers every other failure, such as denied access, and not just a missing value.
    if (result != win32::error::SUCCESS)
        return kEntryNoValue;
    if (type)
        *type = valueType;
    if (valueType != win32::regtype::REG_SZ && valueType != win32::regtype::REG_EXPAND_SZ)
        throwSimple("ExamineStringRegistryEntry - value type is not string", "{AC16F121-F04C-11d2-B22E-2A9986000000}");
    if (text) {
        // The terminating zero is not part of the text; data stored without one keeps all
        // its bytes, and no data at all is the empty text.
        const DWORD length = size > 0 && data[size - 1] == 0 ? size - 1 : size;
        // Stored bytes "abc" plus a zero have size 4 and give length 3.
        ValidRetPtr<iVirtStr> made = CreateVirtStr(reinterpret_cast<const char*>(data.data()), length);
        // `made` drops its own reference at the end of the block; this one is the caller's.
        made->AddRef();
        *text = made.Get();
    }
    return kEntryRead;
}

void SetStringRegistryEntry(iVirtStr* path, iVirtStr* valueName, iVirtStr* value)
{
    const std::vector<std::string> segments = RegistryPathSegments(path->GetNarrow());
    tHKEY key(rootOf(segments, "{E34653D1-6132-11d3-B49C-0050040E255A}"));
    for (size_t i = 1; i < segments.size(); ++i) {
        HKEY next = kNoKey;
        // Opens the key when it exists and creates it otherwise, so one call serves both cases.
        if (win32::RegCreateKeyExA(key.Get(), segments[i].c_str(), 0, "", win32::regoption::REG_OPTION_NON_VOLATILE,
                                   kCreateAccess, nullptr, &next, nullptr)
            != win32::error::SUCCESS) {
            ThrowText(i + 1 == segments.size() ? "{FA788FF1-6133-11d3-B49C-0050040E255A}"
                                               : "{FA788FF2-6133-11d3-B49C-0050040E255A}");
        }
        key.Reset(next);
    }
    SetRegistryString(key.Get(), valueName, value);
}

} // namespace bn
