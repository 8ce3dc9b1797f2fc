/*
 * Closes an owned registry key on destruction, on request or before another key takes its place,
 * and leaves an empty holder alone.
 */
#include "support/tHKEY.h"

#include "support/ChkHelpers.h"

namespace Microsoft_Windows_helper {

tHKEY::~tHKEY()
{
    if (!IsEmpty())
        win32::RegCloseKey(m_Key);
}

void tHKEY::Reset(HKEY key, int flush)
{
    Close(flush);
    m_Key = key;
}

void tHKEY::Close(int flush)
{
    if (IsEmpty())
        return;
    if (flush == 1)
        bn::ChkRegNoThrow(win32::RegFlushKey(m_Key), "RegFlushKey");
    bn::ChkRegNoThrow(win32::RegCloseKey(m_Key), "RegCloseKey");
    // Forgetting the key keeps the destructor, or a second Close, from closing the same handle
    // again.
    m_Key = kNoKey;
}

} // namespace Microsoft_Windows_helper
