/*
 * Holds the product and test sources to the include rules, then proves that the checker notices
 * when a rule is broken. The first tests run the checks over the real source tree and expect no
 * violations. The others build small trees, or a copy of the product, in the test's own folder and
 * plant includes there, so the real sources are read but never changed. The results are matched by
 * file, included path and reason.
 */
#include "LayerRules.h"

#include "tests/fixtures/IsolatedTest.h"

#include <fstream>
#include <sstream>

namespace {

using layout::checkLayers;
using layout::layerOf;
using layout::Violation;

// Gives one line per violation, as file, line, include and reason, for the failure messages. An
// empty list gives an empty string.
std::string listed(const std::vector<Violation>& violations)
{
    std::ostringstream out;
    for (const Violation& v : violations)
        out << v.file << ':' << v.line << ": \"" << v.included << "\": " << v.reason << '\n';
    return out.str();
}

class LayerRulesTest : public quorvane::test::IsolatedTest {
protected:
    // The product folders' sources copied into the test's folder, to plant includes in.
    std::filesystem::path copyOfTheTree() const
    {
        // The plants need the real headers around them, because checkLayers first asks whether an
        // included path exists and reports a missing one before it looks at layers.
        const auto copy = dir() / "tree";
        // These are the top folders of the rows in LayerRules.cpp. A row under a new top folder
        // has to be added here too, or its sources are missing from the copy.
        for (const char* folder : {"platform", "common", "defaults", "listener", "support", "launcher", "standins"}) {
            const auto from = sourceDir() / folder;
            // A folder that is absent is passed over, as checkLayers does.
            if (!std::filesystem::is_directory(from))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
                const auto ext = entry.path().extension();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                    continue;
                // The path below the root is kept, since the checker derives a file's layer from
                // it.
                const auto to = copy / std::filesystem::relative(entry.path(), sourceDir());
                std::filesystem::create_directories(to.parent_path());
                std::filesystem::copy_file(entry.path(), to);
            }
        }
        return copy;
    }

    // Appends, so a second call on the same file adds another include, as GoodTest.cpp needs. The
    // leading newline puts the directive on a line of its own even when the existing text does not
    // end with one; the checker matches #include only at the start of a line.
    static void plant(const std::filesystem::path& file, const std::string& include)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::app) << "\n#include \"" << include << "\"\n";
    }

    static void touch(const std::filesystem::path& file)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::app) << "#pragma once\n";
    }
};

TEST_F(LayerRulesTest, TheProductIncludesOnlyWhatItsLayerMay)
{
    const auto violations = checkLayers(sourceDir());
    EXPECT_TRUE(violations.empty()) << listed(violations);
}

// The tests include their fixtures by the path from the top of the tree, as the product
// includes its headers; the build gives them no other include root.
TEST_F(LayerRulesTest, TheTestsIncludeByPathsFromTheTop)
{
    const auto violations = layout::checkIncludesOfTests(sourceDir());
    EXPECT_TRUE(violations.empty()) << listed(violations);

    // A small tree with one bad include shows that the empty result above is not just a checker
    // that finds nothing.
    const auto tree = dir() / "tests-tree";
    touch(tree / "tests/fixtures/TempDir.h");
    touch(tree / "tests/area/Helper.h");
    plant(tree / "tests/area/GoodTest.cpp", "tests/fixtures/TempDir.h");
    plant(tree / "tests/area/GoodTest.cpp", "Helper.h");
    // TempDir.h lies in tests/fixtures, so it is neither beside BadTest.cpp in tests/area nor at
    // the top of the tree.
    plant(tree / "tests/area/BadTest.cpp", "TempDir.h");
    const auto found = layout::checkIncludesOfTests(tree);
    // Stops the test here on a wrong count, since the next lines index found[0].
    ASSERT_EQ(found.size(), 1u) << listed(found);
    EXPECT_EQ(found[0].file, "tests/area/BadTest.cpp");
    EXPECT_EQ(found[0].included, "TempDir.h");
}

TEST_F(LayerRulesTest, EveryFolderBelongsToTheRowThatHoldsIt)
{
    struct Case {
        const char* path;
        const char* layer;
    };
    // The longest row wins: comcall.cpp lies under both platform/com and platform/com/tools and
    // belongs to the latter. A subfolder without a row falls to its parent, as listener/samples
    // does to listener. A path under no row gives "".
    const Case cases[] = {
        {"platform/vb/Variant.h", "platform/vb"},
        {"platform/com/Object.h", "platform/com"},
        {"platform/com/tools/comcall.cpp", "platform/com/tools"},
        {"platform/ui/data/DataGrid.h", "platform/ui"},
        {"defaults/engine/basMain.cpp", "defaults"},
        {"listener/registration/DocumentCommit.cpp", "listener/registration"},
        {"listener/shell/frmMain.h", "listener/shell"},
        {"listener/samples/x.h", "listener"},
        {"standins/zuduzuru/x.h", "standins"},
        {"platformer/x.h", ""},
        {"ComcallScript.h", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerOf(c.path), c.layer) << c.path;
}

TEST_F(LayerRulesTest, PlantedIncludesAreFound)
{
    const auto tree = copyOfTheTree();
    // The copy must start without violations, so that whatever is found later comes from the
    // plants.
    ASSERT_TRUE(checkLayers(tree).empty()) << listed(checkLayers(tree));

    struct Case {
        const char* file;
        const char* include;
        const char* reason;
    };
    const Case cases[] = {
        {"platform/vb/Planted.cpp", "platform/ui/Form.h",
         "platform/vb/ may not include platform/ui/, a layer below it"},
        {"platform/win32/Planted.h", "common/GlobalObjects.h",
         "platform/win32/ may not include common/, a layer below it"},
        {"common/Planted.cpp", "listener/shell/frmMain.h", "common/ may not include listener/shell/, a layer below it"},
        {"listener/registration/Planted.cpp", "listener/shell/frmMain.h",
         "listener/registration/ may not include listener/shell/, a layer below it"},
        {"support/Planted.cpp", "platform/vb/Variant.h", "support/ includes nothing of the VB side"},
        {"launcher/Planted.cpp", "platform/com/Object.h", "launcher/ includes nothing of the VB side"},
        {"launcher/deeper/Planted.h", "defaults/engine/basMain.h", "launcher/ includes nothing of the VB side"},
        {"listener/Planted.cpp", "standins/zuduzuru/Server.h", "listener/ may not include standins/, a layer below it"},
        {"listener/shell/Planted.cpp", "defaults/engine/basMain.h",
         "listener/ reaches defaults/ only through the COM layer"},
        {"standins/zuduzuru/Planted.cpp", "common/GlobalObjects.h",
         "standins/zuduzuru/ reaches common/ only through the COM layer"},
        {"standins/msi/Planted.cpp", "standins/zuduzuru/Server.h",
         "standins/msi/ reaches standins/zuduzuru/ only through the COM layer"},
        {"launcher/Planted2.cpp", "NoSuchHeader.h",
         "names no header beside the file nor a path from the top of the tree"},
        {"common/Planted2.cpp", "engine/basMain.h",
         "names no header beside the file nor a path from the top of the tree"},
        {"defaults/Planted.cpp", "tests/fixtures/IsolatedTest.h", "the product never includes the tests"},
    };
    for (const Case& c : cases)
        plant(tree / c.file, c.include);

    const auto violations = checkLayers(tree);
    // The equal count, with a match for every planted file below, rules out extra violations as
    // well as missed ones.
    ASSERT_EQ(violations.size(), std::size(cases)) << listed(violations);
    for (const Case& c : cases) {
        const auto at =
            std::find_if(violations.begin(), violations.end(), [&](const Violation& v) { return v.file == c.file; });
        // Ends the test before at is dereferenced when the file has no violation.
        ASSERT_NE(at, violations.end()) << c.file;
        EXPECT_EQ(at->included, c.include);
        EXPECT_EQ(at->reason, c.reason) << c.file;
    }

    // Allowed: upward, within a folder, beside the file, the launcher side's own platform and
    // support library, the engine's build-time binding to the common functions.
    const auto clean = dir() / "clean";
    // Each pair passes for a different reason. For instance, platform/win32 is not on the VB side,
    // so the launcher may use it, and support counts as the same deliverable as launcher. The ado
    // row stands above platform/com/tools, so F.cpp includes upward, and G.cpp stays within the
    // listener deliverable while reaching the row above its own.
    const std::pair<const char*, const char*> allowed[] = {
        {"defaults/A.cpp", "common/GlobalObjects.h"},
        {"defaults/B.cpp", "defaults/engine/basMain.h"},
        {"defaults/C.cpp", "defaults/Beside.h"},
        {"launcher/D.cpp", "platform/win32/Registry.h"},
        {"launcher/E.cpp", "support/SystemHelpers.h"},
        {"platform/com/tools/F.cpp", "platform/ado/ConnectionString.h"},
        {"listener/shell/G.cpp", "listener/registration/DocumentCommit.h"},
    };
    for (const auto& [file, include] : allowed) {
        // The included header has to exist, or the checker would report an unresolved path instead
        // of judging the layers.
        touch(clean / include);
        plant(clean / file, include);
    }
    touch(clean / "defaults/Beside.h");
    // A bare name resolves beside the file and belongs to no row, so the layer and deliverable
    // rules are not applied to it.
    plant(clean / "defaults/H.cpp", "Beside.h");
    EXPECT_TRUE(checkLayers(clean).empty()) << listed(checkLayers(clean));
}

} // namespace
