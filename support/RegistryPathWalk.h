#pragma once
// Walking a registry path of the call context ("ROOT\sub\sub") to the key it names. The
// path is cut as RegistryPathSegments cuts it: an empty sub-key names the key it follows.
#include "support/RegistryHelpers.h"

#include <string>
#include <vector>

namespace bn {

// Holds the key the path names, opened for reading (the root itself for a path of one
// segment); false, with the holder empty, when a sub-key cannot be opened.
bool OpenRegistryPathForReading(HKEY root, const std::vector<std::string>& segments,
                                Microsoft_Windows_helper::tHKEY& key);

// Holds the key the path names, creating missing keys with KEY_READ, KEY_CREATE_SUB_KEY
// and KEY_SET_VALUE. A failure throws bnWin32Error "Registry call failed"; keys created
// before it stay.
void CreateRegistryPath(HKEY root, const std::vector<std::string>& segments, Microsoft_Windows_helper::tHKEY& key);

} // namespace bn
