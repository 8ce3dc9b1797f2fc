/*
 * Works out whether a drive can hold a set of files and words the message for when it cannot.
 * IsDiskSpaceSufficient asks Windows for the cluster size and the free bytes, hands the cluster to
 * RequiredDiskSpace and compares. Its failures leave as thrown C strings, which a catch of
 * std::exception does not see.
 */
#include "launcher/SampleData.h"

#include "launcher/SettingsFile.h"
#include "platform/win32/DiskSpace.h"
#include "platform/win32/ModuleTable.h"

#include <cstdio>

bool IsDiskSpaceOverrideAllowed()
{
    return ReadSettingBool(settings::kMisc, settings::kAllowDiskSpaceOverride, false);
}

uint64_t RequiredDiskSpace(int64_t fileCount, const uint64_t* fileSizes, uint64_t totalBytes, uint32_t cluster)
{
    uint64_t required = 0;
    if (fileSizes) {
        // On 4096-byte clusters a file of 5000 bytes counts 4096 + 4096 = 8192, one of exactly
        // 4096 also 8192, and an empty one 4096. The cluster must not be 0, as it is the divisor.
        for (int64_t i = 0; i < fileCount; ++i)
            required += fileSizes[i] - fileSizes[i] % cluster + cluster;
    } else {
        // Three files of 10000 bytes in total need 3 * 4096 + 10000 = 22288, which is never below
        // the per-file sum.
        required = static_cast<uint64_t>(fileCount) * cluster + totalBytes;
    }
    return required;
}

bool IsDiskSpaceSufficient(const char* rootPath, int64_t fileCount, const uint64_t* fileSizes, uint64_t totalBytes,
                           uint64_t* required, uint64_t* freeBytes)
{
    win32::DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!win32::GetDiskFreeSpaceA(rootPath, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        throw "{16B5481B-86F5-452D-B5F5-A01AB519D9BD} GetFreeDiskSpaceA failed";
    using FreeSpaceEx =
        win32::BOOL (*)(const char*, win32::ULARGE_INTEGER*, win32::ULARGE_INTEGER*, win32::ULARGE_INTEGER*);
    const auto freeSpaceEx = reinterpret_cast<FreeSpaceEx>(
        win32::GetProcAddress(win32::GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA"));
    if (!freeSpaceEx)
        throw "{C8F88EF7-C227-41BA-8AEC-9DBFA1EA9087} Unable to get GetDiskFreeSpaceExA Proc address";
    win32::ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!freeSpaceEx(rootPath, &available, &total, &totalFree))
        throw "{6704C5C3-8B68-40C0-9666-DCEBE93E3F37} GetDiskFreeSpaceEx failed";
    // The first call serves only for the cluster size; the free bytes come from the 64-bit figure
    // available to the calling user.
    const uint32_t cluster = sectorsPerCluster * bytesPerSector;
    const uint64_t needed = RequiredDiskSpace(fileCount, fileSizes, totalBytes, cluster);
    // Either output may be null; both are written for a negative answer too.
    if (required)
        *required = needed;
    if (freeBytes)
        *freeBytes = available.QuadPart;
    return available.QuadPart >= needed;
}

bool IsDiskSpaceSufficientForTotal(const char* rootPath, int64_t fileCount, uint64_t totalBytes, uint64_t* required,
                                   uint64_t* freeBytes)
{
    return IsDiskSpaceSufficient(rootPath, fileCount, nullptr, totalBytes, required, freeBytes);
}

std::string InsufficientDiskSpaceText(uint64_t freeBytes, uint64_t required, bool overrideAllowed)
{
    std::string text =
        "Atlavie setup launcher has not found enough disk space to install the sample data on the C: drive.";
    text += "\n\n" + std::to_string(freeBytes / 1048576) + " Mb is available. " + "\n";
    // Free space rounds down and the need goes up by one, so a need above the free bytes also
    // shows as the larger number; exactly 10 MiB is shown as 11.
    text += std::to_string(required / 1048576 + 1) + " Mb is required. " + "\n\n";
    if (overrideAllowed)
        text += std::string(" Do you wish to proceed anyway ?.  This is NOT recommended") + "\n";
    return text;
}

int PrintRowValues(int count, char** values, char** names)
{
    // A null value is replaced because %s needs a real string; the names have to be non-null.
    for (int i = 0; i < count; ++i)
        std::printf("%s = %s\n", names[i], values[i] ? values[i] : "NULL");
    std::printf("\n");
    return 0;
}
