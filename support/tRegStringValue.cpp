/*
 * Reads a registry string with one query into a temporary buffer of fixed size, then keeps a copy
 * in a block of the size needed. A query that fails for whatever reason leads to a copy of the
 * fallback instead.
 */
#include "support/tRegStringValue.h"

#include "support/RegistryHelpers.h"
#include "support/ThrowText.h"

#include <cstring>

namespace Microsoft_Windows_helper {

namespace {
constexpr win32::DWORD kQuerySize = 4096;
}

tRegStringValue<char>::tRegStringValue(HKEY key, const char* valueName, const char* fallback)
{
    bn::ArrayPtr<char> buffer;
    buffer.Allocate(kQuerySize);
    win32::DWORD type = 0;
    win32::DWORD size = kQuerySize;
    const win32::LONG result =
        win32::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<win32::BYTE*>(buffer.Get()), &size);
    if (result != win32::error::SUCCESS) {
        const char* text = fallback ? fallback : "";
        const auto length = static_cast<uint32_t>(std::strlen(text));
        m_Length = static_cast<int32_t>(length);
        bn::CopyBounded(m_Text.Allocate(length + 1), text, length + 1);
        return;
    }
    if (type != win32::regtype::REG_SZ && type != win32::regtype::REG_EXPAND_SZ)
        bn::ThrowText("{6935BF10-3DA9-11d2-BA10-16A35C000000}");
    // The reported size counts the stored terminator, so "abc" gives a size of 4, a length of 3
    // and a block of 4 characters.
    m_Length = static_cast<int32_t>(size) - 1;
    bn::CopyChecked(m_Text.Allocate(size), buffer.Get(), size);
}

} // namespace Microsoft_Windows_helper
