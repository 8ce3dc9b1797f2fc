/*
 * Splits fuzz inputs, aborts on a failed property and sets up the run's private folder. The folder
 * is created once, on the first call, and later calls return the same path, so a target must call
 * privateFolder() before code that reads the redirected environment variables.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quorvane::fuzz {

std::vector<std::string_view> parts(std::string_view input, size_t count)
{
    std::vector<std::string_view> out;
    // Stops one short of count so the last part takes the remainder: with count 3, "a NUL b" gives
    // "a", "b" and, from the resize, an empty view.
    while (out.size() + 1 < count) {
        const size_t nul = input.find('\0');
        if (nul == std::string_view::npos)
            break;
        out.push_back(input.substr(0, nul));
        input.remove_prefix(nul + 1);
    }
    out.push_back(input);
    out.resize(count);
    return out;
}

void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

const std::string& privateFolder()
{
    // Kept for the whole run: the removal at exit comes after static objects are destroyed.
    static const std::string& folder = *new std::string([] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
        // mkdtemp writes the final name into pattern itself, so the variables below can be set
        // only after it succeeds.
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        setenv("HOME", pattern.c_str(), 1);
        setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
        setenv("TMPDIR", pattern.c_str(), 1);
        setenv("QUORVANE_REGISTRY", (pattern + "/registry.sqlite3").c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(privateFolder(), ignored);
        });
        return pattern;
    }());
    return folder;
}

} // namespace quorvane::fuzz
