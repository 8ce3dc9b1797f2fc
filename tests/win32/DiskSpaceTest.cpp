/*
 * Compares the disk space calls for drive C with what statvfs reports for the folder behind that
 * drive, then checks the failure on a missing path and the lookup of the call by name.
 */
#include "platform/win32/DiskSpace.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Paths.h"

#include "tests/fixtures/IsolatedTest.h"

#include <sys/statvfs.h>

using namespace win32;

namespace {

class DiskSpaceTest : public quorvane::test::IsolatedTest { };

TEST_F(DiskSpaceTest, ADriveRootReportsItsFoldersFileSystem)
{
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &freeClusters, &clusters));
    struct statvfs status { };
    ASSERT_EQ(statvfs(driveFolder('c').c_str(), &status), 0);
    // Sectors per cluster times bytes per sector is the cluster size; it must equal the unit in
    // which statvfs counts f_blocks.
    EXPECT_EQ(uint64_t{sectors} * bytes, status.f_frsize);
    EXPECT_GT(clusters, 0u);

    ULARGE_INTEGER available{}, total{}, totalFree{};
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &totalFree));
    // Quotas or reserved blocks can leave the caller less than all free space, so only the order
    // is checked.
    EXPECT_LE(available.QuadPart, totalFree.QuadPart);
    EXPECT_LE(totalFree.QuadPart, total.QuadPart);
    EXPECT_EQ(total.QuadPart, uint64_t{status.f_blocks} * status.f_frsize);

    EXPECT_FALSE(GetDiskFreeSpaceExA((dir() / "missing").string().c_str(), &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::PATH_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA"), toProc(&GetDiskFreeSpaceExA));
}

} // namespace
