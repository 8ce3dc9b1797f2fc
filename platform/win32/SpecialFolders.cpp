/*
 * Finds the path of a special folder and writes it to the caller's buffer, making the folder on
 * request. Both public lookups go through locate, which asks folderPath for the path and tests or
 * creates its native form, and then through answer, which enforces the buffer limit. folderPath
 * tries the calling thread's overrides before the built-in choices. The environment and
 * user-dirs.dirs are read anew on each lookup that needs them, so changes take effect at once.
 */
#include "platform/win32/SpecialFolders.h"

#include "platform/win32/Paths.h"
#include "platform/win32/SystemInfo.h"
#include "platform/win32/WideText.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

constexpr HRESULT kNameTooLong = static_cast<HRESULT>(0x800700CE); // ERROR_FILENAME_EXCED_RANGE

// Keyed by the bare folder number. Lookups keep only the low byte, so an override stored with
// FLAG_CREATE in its key would not be found.
thread_local std::map<int, std::string> t_overrides;

// An XDG base directory: the variable when it holds an absolute path, else the default
// below the home folder.
std::string xdgBase(const char* variable, const char* homeDefault)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return homeFolder() + homeDefault;
}

// A user directory from user-dirs.dirs: lines such as XDG_DOCUMENTS_DIR="$HOME/Documents".
// Only "$HOME/..." and absolute paths are valid values; anything else counts as unset.
std::optional<std::string> xdgUserDir(const std::string& key)
{
    std::ifstream file(xdgBase("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
    std::string line;
    // The first line for the key decides: if its value is malformed, the search ends as unset. A
    // missing file yields no lines and gives the same result.
    while (std::getline(file, line)) {
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return std::nullopt;
        value = value.substr(1, value.size() - 2);
        // The character after $HOME is checked so that a longer name such as $HOMEPAGE isn't
        // expanded; such a value then fails the test for a leading slash.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = homeFolder() + value.substr(5);
        if (value.empty() || value.front() != '/')
            return std::nullopt;
        // "$HOME/" thus becomes the home folder without its final slash, while a lone "/" is kept.
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        return value;
    }
    return std::nullopt;
}

// Turns "C:\WINDOWS\system32" into "C:\WINDOWS". A path with no separator, or only a leading one,
// comes back unchanged.
std::string parentOf(const std::string& windowsPath)
{
    const size_t cut = windowsPath.find_last_of("\\/");
    return cut == std::string::npos || cut == 0 ? windowsPath : windowsPath.substr(0, cut);
}

std::optional<std::string> folderPath(int folder)
{
    // Comes before the switch, so an override can also supply a folder number the switch doesn't
    // know.
    if (const auto found = t_overrides.find(folder); found != t_overrides.end())
        return found->second;
    switch (folder) {
    case csidl::WINDOWS: return parentOf(systemFolder());
    case csidl::SYSTEM: return systemFolder();
    case csidl::PROGRAMS: return xdgBase("XDG_DATA_HOME", "/.local/share") + "/applications";
    case csidl::APPDATA: return xdgBase("XDG_CONFIG_HOME", "/.config");
    case csidl::LOCAL_APPDATA: return xdgBase("XDG_DATA_HOME", "/.local/share");
    case csidl::COMMON_APPDATA: return std::string("C:\\Documents and Settings\\All Users\\Application Data");
    case csidl::PERSONAL: return xdgUserDir("XDG_DOCUMENTS_DIR").value_or(homeFolder());
    // The fallback is computed even when the pictures folder is set. Dereferencing is sound
    // because PERSONAL always has an answer, and an override of PERSONAL moves this default with
    // it.
    case csidl::MYPICTURES: return xdgUserDir("XDG_PICTURES_DIR").value_or(*folderPath(csidl::PERSONAL) + "/Pictures");
    case csidl::PROGRAM_FILES: return std::string("C:\\Program Files");
    case csidl::FAVORITES: return std::string("C:\\Documents and Settings\\Favorites");
    default: return std::nullopt;
    }
}

bool isFolder(const std::string& native)
{
    struct stat info { };
    return !native.empty() && stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder's path and the answer, before it is put into the caller's buffer.
HRESULT locate(int folder, std::string& path)
{
    // Drops the flag bits: 0x8024 looks up folder 0x24, and the create flag is tested separately
    // below.
    const std::optional<std::string> found = folderPath(folder & 0xFF);
    if (!found)
        return E_INVALIDARG;
    // Set before the folder is tested, so that a caller answered with S_FALSE still gets the path.
    path = *found;
    const std::string native = nativePath(path);
    if (isFolder(native))
        return S_OK;
    if (!(folder & csidl::FLAG_CREATE))
        return S_FALSE;
    // Puts the Win32 code into the low half of a failing HRESULT, so error 5 becomes 0x80070005.
    // An empty native path can't be created, so it is refused before makePrivateFolders is tried.
    if (native.empty())
        return static_cast<HRESULT>(0x80070000u | static_cast<uint32_t>(error::BAD_PATHNAME));
    if (!makePrivateFolders(native))
        return static_cast<HRESULT>(0x80070000u | static_cast<uint32_t>(error::ACCESS_DENIED));
    return S_OK;
}

// Clears the buffer first, so each failure leaves an empty text. S_FALSE is not a failure and
// passes through with the path.
template <class C>
HRESULT answer(HRESULT result, std::basic_string_view<C> text, C* buffer)
{
    buffer[0] = C{};
    if (FAILED(result))
        return result;
    // The limit includes the terminator, so 259 units fit and 260 don't. Units are bytes in the
    // narrow call and UTF-16 units in the wide one, so a path with non-ASCII letters may fit only
    // the latter.
    if (text.size() >= static_cast<size_t>(MAX_PATH))
        return kNameTooLong;
    copyCut(text, buffer, MAX_PATH);
    return result;
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, char* path)
{
    if (!path)
        return E_INVALIDARG;
    std::string found;
    // With FLAG_CREATE the folder is made before the length is checked, so it may exist even when
    // the answer is that the name is too long.
    const HRESULT result = locate(folder, found);
    return answer(result, std::string_view(found), path);
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, char16_t* path)
{
    if (!path)
        return E_INVALIDARG;
    std::string found;
    const HRESULT result = locate(folder, found);
    const std::u16string wide = toWide(found);
    return answer(result, std::u16string_view(wide), path);
}

// An empty `path` removes the override. Passing the returned value back in restores the earlier
// state.
std::optional<std::string> setSpecialFolder(int folder, std::optional<std::string> path)
{
    std::optional<std::string> previous;
    if (const auto found = t_overrides.find(folder); found != t_overrides.end()) {
        previous = found->second;
        // Erased first because emplace doesn't replace an existing key; the old text has already
        // been copied.
        t_overrides.erase(found);
    }
    if (path)
        t_overrides.emplace(folder, std::move(*path));
    return previous;
}

} // namespace win32
