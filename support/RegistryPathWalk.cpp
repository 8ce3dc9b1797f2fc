/*
 * Walks from a root key down a list of segments, one level at a time, with the caller's holder
 * carrying the current key.
 */
#include "support/RegistryPathWalk.h"

namespace bn {

using namespace win32::access;

bool OpenRegistryPathForReading(HKEY root, const std::vector<std::string>& segments,
                                Microsoft_Windows_helper::tHKEY& key)
{
    key.Reset(root);
    // Segment 0 is the root's own name, already represented by root, so the walk starts at 1.
    for (size_t i = 1; i < segments.size(); ++i) {
        const HKEY next = OpenRegistryKey(key.Get(), segments[i].c_str(), KEY_READ);
        // Stored before the test so that a failure leaves the holder empty.
        key.Reset(next);
        if (next == kNoKey)
            return false;
    }
    return true;
}

void CreateRegistryPath(HKEY root, const std::vector<std::string>& segments, Microsoft_Windows_helper::tHKEY& key)
{
    key.Reset(root);
    for (size_t i = 1; i < segments.size(); ++i)
        key.Reset(CreateRegistryKey(key.Get(), segments[i].c_str(), KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE));
}

} // namespace bn
