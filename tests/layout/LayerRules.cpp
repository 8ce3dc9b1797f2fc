#include "LayerRules.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <string_view>

namespace layout {

namespace {

// The table's rows, top first. comcall, the command-line driver kept with the COM layer, is a
// program over the platform (it reads connection strings to mask their passwords), so its
// folder ranks after the platform layers it uses. The listener's two libraries are layers of
// their own: document registration below the shell that shows it.
constexpr std::array Rows = {
    std::string_view("platform/vb"),   std::string_view("platform/win32"), std::string_view("platform/com"),
    std::string_view("platform/ado"),  std::string_view("platform/ui"),    std::string_view("platform/com/tools"),
    std::string_view("platform/xml"),  std::string_view("common"),         std::string_view("defaults"),
    std::string_view("listener"),      std::string_view("listener/registration"), std::string_view("listener/shell"),
    std::string_view("support"),       std::string_view("launcher"),       std::string_view("standins"),
};

int rank(std::string_view row)
{
    return static_cast<int>(std::find(Rows.begin(), Rows.end(), row) - Rows.begin());
}

bool under(std::string_view path, std::string_view folder)
{
    return path == folder || (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

// The VB side that the launcher side never includes: the VB-side platform layers and the
// components and program built on them.
constexpr std::array VbSide = {
    std::string_view("platform/vb"), std::string_view("platform/com"), std::string_view("platform/ado"),
    std::string_view("platform/ui"), std::string_view("common"),       std::string_view("defaults"),
    std::string_view("listener"),
};

bool isSource(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".c";
}

} // namespace

std::string layerOf(const std::string& path)
{
    // The longest row that holds the path: platform/com/tools before platform/com.
    std::string_view best;
    for (const std::string_view row : Rows) {
        if (under(path, row) && row.size() > best.size())
            best = row;
    }
    return std::string(best);
}

std::vector<Violation> checkLayers(const std::filesystem::path& root)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    std::vector<std::filesystem::path> files;
    for (const std::string_view row : Rows) {
        const std::filesystem::path folder = root / row;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    for (const auto& file : files) {
        const std::string relative = std::filesystem::relative(file, root).generic_string();
        const std::string from = layerOf(relative);
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            if (!std::regex_search(text, match, include))
                continue;
            const std::string included = match[1];
            const auto report = [&](std::string reason) {
                found.push_back({relative, line, included, std::move(reason)});
            };
            if (included.starts_with("tests/")) {
                report("the product never includes the tests");
                continue;
            }
            const std::string to = layerOf(included);
            if (to.empty() || to == from)
                continue;
            const bool launcherSide = from == "support" || from == "launcher";
            if (launcherSide && std::any_of(VbSide.begin(), VbSide.end(), [&](std::string_view vb) {
                    return under(to, vb);
                })) {
                report(from + "/ includes nothing of the VB side");
            } else if (rank(to) > rank(from)) {
                report(from + "/ may not include " + to + "/, a layer below it");
            }
        }
    }
    return found;
}

} // namespace layout
