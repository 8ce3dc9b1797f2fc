/*
 * Finds, changes and expands variables in the process's own environ under names that ignore letter
 * case. A lookup or change first asks setName for the spelling in use, then calls getenv, setenv
 * or unsetenv with it, both steps under one mutex. expandEnv takes no lock itself: it calls getEnv
 * per name, so the TEMP and TMP fallback also works inside a text.
 */
#include "platform/win32/Environment.h"

#include "platform/win32/NameFold.h"
#include "platform/win32/TempFolder.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

extern char** environ;

namespace win32 {

namespace {

std::mutex& environmentMutex()
{
    // Built on first use, so a call from another file's static initialiser finds it ready.
    static std::mutex mutex;
    return mutex;
}

// The name under which the variable is set: the exact name first, else one that differs
// only in letter case. Caller holds the mutex.
std::optional<std::string> setName(const std::string& name)
{
    if (std::getenv(name.c_str()))
        return name;
    const std::string folded = foldName(name);
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (!equals)
            continue;
        const std::string_view candidate(*entry, static_cast<size_t>(equals - *entry));
        if (foldName(candidate) == folded)
            return std::string(candidate);
    }
    return std::nullopt;
}

bool validName(std::string_view name)
{
    return !name.empty() && name.find('=') == std::string_view::npos;
}

} // namespace

std::optional<std::string> getEnv(std::string_view name)
{
    if (!validName(name))
        return std::nullopt;
    {
        std::lock_guard lock(environmentMutex());
        // The value is copied under the lock, because a later setenv may invalidate the text that
        // getenv points to.
        if (const std::optional<std::string> found = setName(std::string(name)))
            return std::string(std::getenv(found->c_str()));
    }
    if (sameName(name, "TEMP") || sameName(name, "TMP")) {
        std::string folder = tempFolder();
        if (!folder.empty())
            return folder;
    }
    return std::nullopt;
}

bool setEnv(std::string_view name, std::optional<std::string_view> value)
{
    if (!validName(name))
        return false;
    std::lock_guard lock(environmentMutex());
    // With PATH set, a change to "Path" goes to PATH, so no second variable appears.
    const std::string target = setName(std::string(name)).value_or(std::string(name));
    if (!value)
        return unsetenv(target.c_str()) == 0;
    return setenv(target.c_str(), std::string(*value).c_str(), 1) == 0;
}

std::string expandEnv(std::string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('%', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            out += text.substr(open);
            break;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        if (const std::optional<std::string> value = getEnv(name)) {
            out += *value;
            i = close + 1;
        } else {
            // Keep "%NAME" and look again from the closing sign.
            out += text.substr(open, close - open);
            // With A unset and B=x, "%A%B%" first gives "%A" and goes on from the second sign,
            // which now opens B: the result is "%Ax".
            i = close;
        }
    }
    return out;
}

} // namespace win32
