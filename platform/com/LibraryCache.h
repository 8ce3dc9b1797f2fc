#pragma once
#include <string>

namespace com {

// Component libraries loaded by this module, one handle per path for the life of the process:
// objects a library made may be held anywhere, so no library is ever unloaded.
//
// A path is checked on every load, so a library removed since it was loaded is no longer
// offered, and a library registered at a new path is loaded from there. A file replaced in
// place under the same path keeps the code already loaded until the process ends (the system
// cannot load a second library under one name), as a loaded library could not be replaced.
class LibraryCache {
public:
    // The library's handle, or null with the reason in `failure`.
    static void* load(const std::string& path, std::string& failure);
    // An entry point of a loaded library, or null.
    static void* symbol(void* library, const char* name);
};

} // namespace com
