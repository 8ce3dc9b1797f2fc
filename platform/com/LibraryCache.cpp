/*
 * Loads component libraries by absolute path and keeps one handle per path text for the whole
 * process, shared by all threads under a mutex. Nothing here closes a handle, so code and
 * factories obtained from a library stay usable.
 */
#include "platform/com/LibraryCache.h"

#include "platform/win32/FileTrust.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

namespace com {

namespace {

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, void*>& loaded()
{
    static std::map<std::string, void*> libraries;
    return libraries;
}

} // namespace

void* LibraryCache::load(const std::string& path, std::string& failure)
{
    struct stat info { };
    if (path.empty() || path.front() != '/') {
        failure = "library path \"" + path + "\" is not absolute";
        return nullptr;
    }
    // Checked before the cache, so a library whose file has gone is reported as not found even
    // when it is already loaded.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        failure = "library \"" + path + "\" not found";
        return nullptr;
    }
    // Held through the load, so two threads asking for the same path cannot both load it.
    std::lock_guard lock(cacheMutex());
    auto found = loaded().find(path);
    if (found != loaded().end())
        return found->second;
    // Code that another user could have changed is never run.
    if (const std::string problem = win32::untrustedLibrary(path); !problem.empty()) {
        failure = "library \"" + path + "\" is not loaded: " + problem;
        return nullptr;
    }
    // Local symbols: each library keeps its own copy of the platform layers it links.
    dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once into a variable, because dlerror clears the message as it returns it.
        const char* reason = dlerror();
        failure = "library \"" + path + "\" cannot be loaded: " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    // Only successes are kept; a failed path is tried afresh next time.
    loaded().emplace(path, handle);
    return handle;
}

void* LibraryCache::symbol(void* library, const char* name)
{
    return ::dlsym(library, name);
}

} // namespace com
