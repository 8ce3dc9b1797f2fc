/*
 * Answers the Win32 free-space queries from statvfs. Both public functions go through query(),
 * which resolves the path and sets the last error on failure; they then return FALSE_ with the
 * outputs untouched. Null output pointers are skipped.
 */
#include "platform/win32/DiskSpace.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/statvfs.h>

namespace win32 {

namespace {

bool query(const char* path, struct statvfs* status)
{
    // A null or empty path means the current directory.
    const std::string folder = path && *path ? nativePath(path) : std::string(".");
    if (folder.empty() || statvfs(folder.c_str(), status) != 0) {
        // An empty folder skips statvfs and leaves errno stale, so it is tested by itself and
        // gives PATH_NOT_FOUND.
        SetLastError(errno == ENOENT || errno == ENOTDIR || folder.empty() ? error::PATH_NOT_FOUND
                                                                           : error::ACCESS_DENIED);
        return false;
    }
    return true;
}

DWORD clamp32(uint64_t value)
{
    return static_cast<DWORD>(std::min<uint64_t>(value, 0xFFFFFFFFu));
}

} // namespace

BOOL GetDiskFreeSpaceA(const char* rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters)
{
    struct statvfs status { };
    if (!query(rootPath, &status))
        return FALSE_;
    // statvfs counts blocks in f_frsize units; f_bsize stands in when that is zero.
    const uint64_t cluster = status.f_frsize ? status.f_frsize : status.f_bsize;
    // A 4096-byte cluster is reported as 8 sectors of 512. A size that 512 does not divide becomes
    // one sector, so the product still equals the cluster.
    const bool sectors = cluster % 512 == 0;
    if (sectorsPerCluster)
        *sectorsPerCluster = sectors ? static_cast<DWORD>(cluster / 512) : 1;
    if (bytesPerSector)
        *bytesPerSector = sectors ? 512 : static_cast<DWORD>(cluster);
    if (numberOfFreeClusters)
        *numberOfFreeClusters = clamp32(status.f_bavail);
    if (totalNumberOfClusters)
        *totalNumberOfClusters = clamp32(status.f_blocks);
    return TRUE_;
}

BOOL GetDiskFreeSpaceExA(const char* directory, ULARGE_INTEGER* freeBytesAvailableToCaller,
                         ULARGE_INTEGER* totalNumberOfBytes, ULARGE_INTEGER* totalNumberOfFreeBytes)
{
    struct statvfs status { };
    if (!query(directory, &status))
        return FALSE_;
    const uint64_t unit = status.f_frsize ? status.f_frsize : status.f_bsize;
    if (freeBytesAvailableToCaller)
        freeBytesAvailableToCaller->QuadPart = uint64_t{status.f_bavail} * unit;
    if (totalNumberOfBytes)
        totalNumberOfBytes->QuadPart = uint64_t{status.f_blocks} * unit;
    // f_bfree includes blocks reserved for privileged users, which f_bavail above leaves out.
    if (totalNumberOfFreeBytes)
        totalNumberOfFreeBytes->QuadPart = uint64_t{status.f_bfree} * unit;
    return TRUE_;
}

} // namespace win32
