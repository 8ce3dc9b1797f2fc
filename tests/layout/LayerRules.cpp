#include "LayerRules.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <string_view>
#include <tuple>

namespace layout {

namespace {

// The table's rows, top first. comcall, the command-line driver kept with the COM layer, is a
// program over the platform (it reads connection strings to mask their passwords), so its
// folder ranks after the platform layers it uses. The listener's two libraries are layers of
// their own: document registration below the shell that shows it.
constexpr std::array Rows = {
    std::string_view("platform/vb"),
    std::string_view("platform/win32"),
    std::string_view("platform/com"),
    std::string_view("platform/ado"),
    std::string_view("platform/ui"),
    std::string_view("platform/com/tools"),
    std::string_view("platform/xml"),
    std::string_view("common"),
    std::string_view("defaults"),
    std::string_view("listener"),
    std::string_view("listener/registration"),
    std::string_view("listener/shell"),
    std::string_view("support"),
    std::string_view("launcher"),
    std::string_view("standins"),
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

// The deliverables that ship on their own: a program or component reaches another only through
// the COM layer, by programmatic identifier, never by including its headers. The launcher and
// its support library are one deliverable; each stand-in is one of its own.
std::string deliverableOf(const std::string& path)
{
    for (const std::string_view top : {"common", "defaults", "listener"}) {
        if (under(path, top))
            return std::string(top);
    }
    if (under(path, "support") || under(path, "launcher"))
        return "launcher";
    if (under(path, "standins")) {
        const auto slash = path.find('/', std::string_view("standins/").size());
        return path.substr(0, slash);
    }
    return {};
}

// The one reach across deliverables that is bound at build time, as the original binary
// reference was: the record creation engine calls the common functions' window and string
// functions directly.
bool boundAtBuildTime(const std::string& from, const std::string& to)
{
    return from == "defaults" && to == "common";
}

// Headers that the build writes: Qt's generated code and the build's paths for the tests.
bool generated(const std::string& included)
{
    return included.starts_with("moc_") || included.starts_with("ui_") || included.ends_with(".moc")
        || included == "BuiltPaths.h";
}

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

bool resolves(const std::filesystem::path& root, const std::filesystem::path& file, const std::string& included)
{
    return generated(included) || std::filesystem::exists(file.parent_path() / included)
        || std::filesystem::exists(root / included);
}

std::vector<Violation> checkIncludesOfTests(const std::filesystem::path& root)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    for (const char* top : {"tests", "bench"}) {
        if (!std::filesystem::is_directory(root / top))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !isSource(entry.path()))
                continue;
            std::ifstream in(entry.path());
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch match;
                if (std::regex_search(text, match, include) && !resolves(root, entry.path(), match[1]))
                    found.push_back({std::filesystem::relative(entry.path(), root).generic_string(), line, match[1],
                                     "names no header beside the file nor a path from the top of the tree"});
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Violation& a, const Violation& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return found;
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
            if (!resolves(root, file, included)) {
                report("names no header beside the file nor a path from the top of the tree");
                continue;
            }
            const std::string to = layerOf(included);
            if (to.empty())
                continue;
            const bool launcherSide = from == "support" || from == "launcher";
            const std::string fromDeliverable = deliverableOf(relative);
            const std::string toDeliverable = deliverableOf(included);
            if (launcherSide
                && std::any_of(VbSide.begin(), VbSide.end(), [&](std::string_view vb) { return under(to, vb); })) {
                report(from + "/ includes nothing of the VB side");
            } else if (rank(to) > rank(from)) {
                report(from + "/ may not include " + to + "/, a layer below it");
            } else if (!fromDeliverable.empty() && !toDeliverable.empty() && fromDeliverable != toDeliverable
                       && !boundAtBuildTime(fromDeliverable, toDeliverable)) {
                report(fromDeliverable + "/ reaches " + toDeliverable + "/ only through the COM layer");
            }
        }
    }
    return found;
}

} // namespace layout
