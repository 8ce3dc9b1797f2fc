#pragma once
// A string value of the registry read at construction, or a default when it cannot be read.
#include "support/ArrayPtr.h"
#include "support/tHKEY.h"

#include <cstdint>

namespace Microsoft_Windows_helper {

template <class C>
class tRegStringValue;

template <>
class tRegStringValue<char> {
public:
    // One query of at most 4096 bytes: a missing value, or a longer one, gives `fallback`
    // (null counts as ""). A value that is not a string (REG_SZ or REG_EXPAND_SZ, held as
    // stored) throws the bare text "{6935BF10-3DA9-11d2-BA10-16A35C000000}"; one whose text
    // does not end within its data throws "{13641D30-3DB1-11d2-BA10-16A35C000000}".
    tRegStringValue(HKEY key, const char* valueName, const char* fallback);

    const char* Get() const { return m_Text.Get(); }
    // The reported size less the terminator, or the default's length.
    int32_t GetLength() const { return m_Length; }

private:
    bn::ArrayPtr<char> m_Text;
    int32_t m_Length = 0;
};

} // namespace Microsoft_Windows_helper
