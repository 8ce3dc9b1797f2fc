#pragma once
// The layers of the product folders and the includes they may make, as the layout table of
// the architecture orders them: a folder includes only itself and folders above it, and the
// launcher side (support/, launcher/) includes nothing of the VB side.
#include <filesystem>
#include <string>
#include <vector>

namespace layout {

struct Violation {
    std::string file; // relative to the tree's root
    int line = 0;
    std::string included;
    std::string reason;
};

// The folder (a row of the table) that holds `path`, a path relative to the tree's root with
// forward slashes; "" when it is not a product folder.
std::string layerOf(const std::string& path);

// Every quoted #include of every source and header under the product folders of `root` that
// breaks a rule. Includes that name no product folder (a header beside the file, Qt, the
// standard library) are not checked; one into tests/ always breaks a rule.
std::vector<Violation> checkLayers(const std::filesystem::path& root);

} // namespace layout
