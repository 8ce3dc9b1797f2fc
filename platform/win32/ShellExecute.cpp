/*
 * Opens a file by turning the request into one CreateProcessA call, either for the program itself
 * or for the desktop opener. ShellExecuteA checks the verb, file and directory, builds a full
 * native path and then decides by file type and name which command line to run. Failures come back
 * as shell codes of 32 or less, with the Win32 last error set beside them. No state is kept
 * between calls, and the child is neither tracked nor waited for.
 */
#include "platform/win32/ShellExecute.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// Folds only the ASCII letters, so the result doesn't depend on the locale. Texts of different
// length are never equal.
bool sameText(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return fold(x) == fold(y);
    });
}

bool knownVerb(const char* verb)
{
    return !verb || !*verb || sameText(verb, "open") || sameText(verb, "explore");
}

std::string_view fileNameOf(std::string_view path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Looks for the dot in the last path component only, so "my.tools\run" has no extension and
// `executable` decides. With an extension only the name counts: "readme.txt" is no program even
// when its execute bit is set.
bool isProgramName(std::string_view path, bool executable)
{
    const std::string_view name = fileNameOf(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return executable;
    const std::string_view extension = name.substr(dot);
    return sameText(extension, ".exe") || sameText(extension, ".com") || sameText(extension, ".bat")
        || sameText(extension, ".cmd");
}

bool isAbsoluteWindowsPath(std::string_view path)
{
    return (path.size() >= 2 && path[1] == ':') || path.starts_with('\\') || path.starts_with('/');
}

// One argument quoted so that splitCommandLine gives it back unchanged.
std::string quoteArgument(std::string_view argument)
{
    std::string quoted = "\"";
    size_t slashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only before a quote, so they are held back until the next
        // character is known. One backslash before a quote becomes 1 * 2 + 1 = 3, which reads back
        // as a backslash and a literal quote.
        quoted.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(slashes * 2, '\\');
    return quoted + "\"";
}

// Has to run right after the failed start, before another call changes the last error. Errors
// without a code of their own are reported as access denied.
HINSTANCE startFailure()
{
    switch (GetLastError()) {
    case error::FILE_NOT_FOUND: return shell::SE_ERR_FNF;
    case error::PATH_NOT_FOUND: return shell::SE_ERR_PNF;
    case error::NOT_ENOUGH_MEMORY: return shell::SE_ERR_OOM;
    case error::BAD_EXE_FORMAT: return shell::ERROR_BAD_FORMAT;
    default: return shell::SE_ERR_ACCESSDENIED;
    }
}

// With a null `program`, CreateProcessA takes the name from the command line and searches for it.
// The command line is taken by value because CreateProcessA wants a writable buffer.
HINSTANCE start(const char* program, std::string commandLine, const char* directory)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE_, 0, nullptr, directory, &startup,
                        &process))
        return startFailure();
    // Closing the handles doesn't end the child; keeping them would leak two handles for each
    // start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return shell::STARTED;
}

} // namespace

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters, const char* directory, int)
{
    if (!knownVerb(verb)) {
        SetLastError(error::INVALID_PARAMETER);
        return shell::SE_ERR_NOASSOC;
    }
    if (!file || !*file) {
        SetLastError(error::FILE_NOT_FOUND);
        return shell::SE_ERR_FNF;
    }
    const bool hasDirectory = directory && *directory;
    struct stat folderStatus { };
    // The directory is checked even when the file's path is absolute, since the child is to start
    // there.
    if (hasDirectory && (stat(nativePath(directory).c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))) {
        SetLastError(error::PATH_NOT_FOUND);
        return shell::SE_ERR_PNF;
    }

    const std::string_view name(file);
    // Judged on the name as given, because joining it to the directory below adds separators.
    const bool bare = name.find_first_of("\\/:") == std::string_view::npos;
    std::string windowsPath(name);
    // "a.txt" with the directory "C:\docs" becomes "C:\docs\a.txt"; an absolute path is left
    // alone.
    if (hasDirectory && !isAbsoluteWindowsPath(name)) {
        windowsPath = directory;
        if (!windowsPath.ends_with('\\') && !windowsPath.ends_with('/'))
            windowsPath += '\\';
        windowsPath += name;
    }
    std::string path = nativePath(windowsPath);
    // The child may start in another folder, so it gets the file by its full path.
    if (!path.empty() && !path.starts_with('/')) {
        // The overload with an error code reports failure without throwing. An empty result is
        // then handled as a missing file.
        std::error_code ignored;
        path = std::filesystem::absolute(path, ignored).string();
    }
    struct stat status { };
    if (path.empty() || stat(path.c_str(), &status) != 0) {
        // A bare program name may still be found along PATH.
        if (bare && isProgramName(name, false))
            return start(nullptr,
                         quoteArgument(name) + (parameters && *parameters ? " " + std::string(parameters) : ""),
                         hasDirectory ? directory : nullptr);
        // Tells a missing file from a missing folder by testing the folder that should contain it.
        const std::string folder = folderOf(path);
        struct stat parent { };
        const bool folderMissing = !folder.empty() && stat(folder.c_str(), &parent) != 0;
        SetLastError(folderMissing ? error::PATH_NOT_FOUND : error::FILE_NOT_FOUND);
        return folderMissing ? shell::SE_ERR_PNF : shell::SE_ERR_FNF;
    }

    const bool isFolder = S_ISDIR(status.st_mode);
    // Folders are ruled out first, so one named "tools.exe" goes to the opener. Passing the full
    // path as the program keeps CreateProcessA from searching for another of the same name.
    if (!isFolder && isProgramName(path, access(path.c_str(), X_OK) == 0)) {
        std::string commandLine = quoteArgument(path);
        if (parameters && *parameters)
            commandLine += " " + std::string(parameters);
        return start(path.c_str(), std::move(commandLine), hasDirectory ? directory : nullptr);
    }
    const HINSTANCE opened = start(nullptr, "xdg-open " + quoteArgument(path), hasDirectory ? directory : nullptr);
    // The file itself was found above, so "not found" here can only concern the opener and is
    // reported as having no association.
    return opened == shell::SE_ERR_FNF ? shell::SE_ERR_NOASSOC : opened;
}

} // namespace win32
