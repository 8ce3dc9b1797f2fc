#pragma once
// The disk-space check of the sample-data install (its page is switched off).
#include <cstdint>
#include <optional>
#include <string>

bool IsDiskSpaceOverrideAllowed();

// Whether the drive of `rootPath` has room for `fileCount` files: with `fileSizes`, each
// file counts its size rounded down to whole clusters plus one cluster; without, the count
// times one cluster plus `totalBytes`. `required` and `freeBytes` receive the figures. Throws
// bare texts when the free space cannot be read.
bool IsDiskSpaceSufficient(const char* rootPath, int64_t fileCount, const uint64_t* fileSizes, uint64_t totalBytes,
                           uint64_t* required, uint64_t* freeBytes);
bool IsDiskSpaceSufficientForTotal(const char* rootPath, int64_t fileCount, uint64_t totalBytes, uint64_t* required,
                                   uint64_t* freeBytes);

// The arithmetic alone, on a cluster of `cluster` bytes.
uint64_t RequiredDiskSpace(int64_t fileCount, const uint64_t* fileSizes, uint64_t totalBytes, uint32_t cluster);

std::string InsufficientDiskSpaceText(uint64_t freeBytes, uint64_t required, bool overrideAllowed);

// Prints one "name = value" line per column (a missing value as NULL), then an empty line;
// answers 0. Nothing calls it.
int PrintRowValues(int count, char** values, char** names);
