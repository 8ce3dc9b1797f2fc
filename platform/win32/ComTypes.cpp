/*
 * Tests GUIDs for equality through word copies; the size check rules out padding bytes that could
 * differ between equal values.
 */
#include "platform/win32/ComTypes.h"

#include <cstring>

namespace win32 {

bool operator==(const GUID& a, const GUID& b)
{
    static_assert(sizeof(GUID) == 4 * sizeof(uint32_t));
    uint32_t wa[4];
    uint32_t wb[4];
    std::memcpy(wa, &a, sizeof wa);
    std::memcpy(wb, &b, sizeof wb);
    return wa[0] == wb[0] && wa[1] == wb[1] && wa[2] == wb[2] && wa[3] == wb[3];
}

} // namespace win32
