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
// breaks a rule: an include names a header beside the file or a path from the top of the tree;
// a folder includes only itself and the rows above it; a deliverable reaches another only
// through the COM layer; one into tests/ always breaks a rule.
std::vector<Violation> checkLayers(const std::filesystem::path& root);

// The tests' and benchmarks' quoted includes that name neither a header beside the file nor a
// path from the top of the tree (a fixture is included as "tests/fixtures/TempDir.h").
std::vector<Violation> checkIncludesOfTests(const std::filesystem::path& root);

// Whether `included`, as written in `file`, names a header beside it or from the top of `root`
// (or one the build generates).
bool resolves(const std::filesystem::path& root, const std::filesystem::path& file, const std::string& included);

} // namespace layout
