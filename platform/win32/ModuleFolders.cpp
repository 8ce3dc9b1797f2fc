#include "platform/win32/ModuleFolders.h"

#include "platform/win32/Paths.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>
#include <vector>

namespace win32 {

std::string programPath()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string programFolder()
{
    return folderOf(programPath());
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
