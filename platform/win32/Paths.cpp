#include "platform/win32/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool hasDrive(std::string_view path)
{
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
}

// The part of a drive path after "X:", resolved so it cannot climb above the drive root.
std::string resolveBelowRoot(std::string_view rest)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

std::string mapDrivePath(std::string_view path)
{
    const std::string root = driveFolder(path[0]);
    makePrivateFolders(root);
    return root + resolveBelowRoot(path.substr(2));
}

} // namespace

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string nativePath(std::string_view windowsPath)
{
    // A file name ends at its first NUL once it is opened: what follows would slip past the
    // checks made here ("C:..\0x" would open the folder above the drive root).
    if (windowsPath.find('\0') != std::string_view::npos)
        return {};
    if (windowsPath.size() >= 2 && isSeparator(windowsPath[0]) && isSeparator(windowsPath[1])) {
        // "\\?\C:\..." is a drive path in long-path form; every other network or device
        // path has no place in the local tree.
        if (windowsPath.size() >= 4 && windowsPath[2] == '?' && isSeparator(windowsPath[3])
            && hasDrive(windowsPath.substr(4)))
            return mapDrivePath(windowsPath.substr(4));
        return {};
    }
    if (hasDrive(windowsPath))
        return mapDrivePath(windowsPath);
    std::string out(windowsPath);
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

std::string userDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base = (dataHome && dataHome[0] == '/') ? std::string(dataHome) : homeFolder() + "/.local/share";
    return base + "/quorvane";
}

std::string driveFolder(char letter)
{
    const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
    return userDataFolder() + "/drives/" + lower;
}

bool makePrivateFolders(const std::string& path, std::string* error)
{
    const auto fail = [&](const std::string& what, int code) {
        if (error)
            *error = what + ": " + std::strerror(code);
        return false;
    };
    if (path.empty())
        return fail("empty folder name", ENOENT);
    // Walk from the top so each missing parent is made with the private mode.
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (!folder.empty() && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("cannot create folder " + folder, errno);
        if (end == std::string::npos)
            break;
    }
    struct stat info { };
    if (stat(path.c_str(), &info) != 0)
        return fail("cannot examine folder " + path, errno);
    if (!S_ISDIR(info.st_mode))
        return fail(path + " is not a folder", ENOTDIR);
    return true;
}

std::string folderOf(const std::string& nativeFilePath)
{
    const size_t slash = nativeFilePath.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : nativeFilePath.substr(0, slash);
}

} // namespace win32
