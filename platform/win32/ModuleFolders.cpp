/*
 * Works out paths from /proc/self/exe and from the dynamic linker's record of the library that
 * holds a symbol. One process-wide folder override, guarded by a mutex, replaces the folder part
 * of the program's path, while the file name still comes from the real executable. The paths of
 * libraries ignore the override.
 */
#include "platform/win32/ModuleFolders.h"

#include "platform/win32/Paths.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

std::mutex& folderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers hold folderMutex while they use the reference; currentOverride copies the value out
// under the lock.
std::optional<std::string>& folderOverride()
{
    static std::optional<std::string> folder;
    return folder;
}

std::optional<std::string> currentOverride()
{
    std::lock_guard lock(folderMutex());
    return folderOverride();
}

std::string executablePath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts without an error and adds no terminator, so a result that fills the buffer
        // may be incomplete: 4096 of 4096 bytes leads to another try with 8192.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

ScopedProgramFolder::ScopedProgramFolder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::lock_guard lock(folderMutex());
    m_previous = folderOverride();
    folderOverride() = std::move(folder);
}

// Puts back the value saved at construction, so nested objects must go in the reverse order of
// their making.
ScopedProgramFolder::~ScopedProgramFolder()
{
    std::lock_guard lock(folderMutex());
    folderOverride() = std::move(m_previous);
}

std::string programPath()
{
    const std::string real = executablePath();
    if (const auto folder = currentOverride()) {
        const size_t slash = real.rfind('/');
        const std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
        return *folder == "/" ? "/" + name : *folder + "/" + name;
    }
    return real;
}

std::string programFolder()
{
    if (auto folder = currentOverride())
        return std::move(*folder);
    return folderOf(executablePath());
}

std::string componentPath(const void* symbol)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!symbol || dladdr1(symbol, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
        return {};
    // The executable's own entry has no name; libraries carry the name they were loaded
    // by, which is relative only when a program loaded one by a relative path.
    if (!map->l_name || map->l_name[0] == '\0')
        return programPath();
    if (map->l_name[0] == '/')
        return map->l_name;
    // realpath allocates its result with malloc, hence the free once it is copied.
    char* resolved = realpath(map->l_name, nullptr);
    if (!resolved)
        return {};
    std::string path(resolved);
    std::free(resolved);
    return path;
}

std::string componentFolder(const void* symbol)
{
    return folderOf(componentPath(symbol));
}

} // namespace win32
