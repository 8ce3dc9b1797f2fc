/*
 * Fixes two glibc malloc thresholds, which also stops their dynamic adjustment.
 */
#include "platform/win32/HeapSettings.h"

#include <malloc.h>

namespace win32 {

void keepFreedHeap()
{
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
}

} // namespace win32
