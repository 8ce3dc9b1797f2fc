#pragma once
// An owning holder for one open registry key. It also holds the predefined roots as the
// first key of a path walk; closing one of those is harmless. Closing and flushing never
// throw.
#include "platform/win32/Registry.h"

namespace Microsoft_Windows_helper {

using win32::HKEY;

// No key.
inline constexpr HKEY kNoKey{0};

class tHKEY {
public:
    tHKEY() = default;
    explicit tHKEY(HKEY key) : m_Key(key) { }
    ~tHKEY();
    tHKEY(const tHKEY&) = delete;
    tHKEY& operator=(const tHKEY&) = delete;

    // Closes the held key (flushing it first when `flush` is 1), then holds `key`.
    void Reset(HKEY key = kNoKey, int flush = 0);
    void Close(int flush = 0);
    bool IsEmpty() const { return m_Key == kNoKey; }
    HKEY Get() const { return m_Key; }

private:
    HKEY m_Key = kNoKey;
};

} // namespace Microsoft_Windows_helper
