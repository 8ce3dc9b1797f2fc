#pragma once
// The free space of a drive, from statvfs of the folder that the root maps to (nativePath).
// The file system's fragment size stands for the cluster: 512-byte sectors when it is a
// multiple of 512, else one sector of its size. Cluster counts above 32 bits are cut to the
// largest 32-bit count, as the system call does for large disks; the Ex call reports bytes in
// 64 bits. Failures answer FALSE with the last error (3 when the path does not exist).
#include "platform/win32/Types.h"

#include <cstdint>

namespace win32 {

struct ULARGE_INTEGER {
    uint64_t QuadPart;
};

BOOL GetDiskFreeSpaceA(const char* rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters);
BOOL GetDiskFreeSpaceExA(const char* directory, ULARGE_INTEGER* freeBytesAvailableToCaller,
                         ULARGE_INTEGER* totalNumberOfBytes, ULARGE_INTEGER* totalNumberOfFreeBytes);

} // namespace win32
