#include "platform/win32/ShellExecute.h"

#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/RecordingProgram.h"
#include "tests/fixtures/ScopedEnv.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace win32;
namespace fs = std::filesystem;

namespace {

using quorvane::test::RecordingProgram;
using quorvane::test::waitForLines;

class ShellExecuteTest : public quorvane::test::IsolatedTest {
protected:
    ShellExecuteTest()
    {
        // Each records its working folder and its arguments.
        RecordingProgram(dir() / "bin" / "xdg-open", dir() / "opened.txt", "pwd");
        RecordingProgram(dir() / "disc" / "setup.exe", dir() / "started.txt", "pwd");
        fs::create_directories(dir() / "disc" / "docs");
        std::ofstream(dir() / "disc" / "readme.htm") << "<html></html>";
        // A file written this way has no execute permission, which the access-denied case depends
        // on.
        std::ofstream(dir() / "disc" / "locked.exe") << "#!/bin/sh\n";
    }
    // The private bin folder comes first, so its xdg-open is found before an installed one. The
    // system folders stay for the tools the scripts need.
    quorvane::test::ScopedEnv m_path{"PATH", (dir() / "bin").string() + ":/usr/bin:/bin"};
    std::string disc = (dir() / "disc").string();
};

TEST_F(ShellExecuteTest, AProgramStartsWithItsParametersSplitInItsFolder)
{
    const HINSTANCE answer =
        ShellExecuteA(nullptr, "open", "setup.exe", "/q \"C:\\Program Files\\x\" a\\\"b", disc.c_str(), SW_SHOWNORMAL);
    EXPECT_GT(answer, 32);
    // The first line is the working folder, then one line per argument. Quotes keep the path with
    // a space together and are dropped, its backslashes stay, and \" becomes a plain quote, so
    // a\"b arrives as a"b.
    const std::vector<std::string> expected = {disc, "/q", "C:\\Program Files\\x", "a\"b"};
    EXPECT_EQ(waitForLines(dir() / "started.txt"), expected);
}

TEST_F(ShellExecuteTest, DocumentsAndFoldersGoToTheDesktopsOpener)
{
    const std::string readme = disc + "/readme.htm";
    EXPECT_GT(ShellExecuteA(nullptr, nullptr, readme.c_str(), "ignored", nullptr, SW_SHOWNORMAL), 32);
    // With no directory given, the opener runs in the current folder. The parameters do not reach
    // it, as a document takes none.
    EXPECT_EQ(waitForLines(dir() / "opened.txt"), (std::vector<std::string>{fs::current_path().string(), readme}));
    // Removed so that the next wait cannot be satisfied by the lines of the first call.
    fs::remove(dir() / "opened.txt");

    // The relative name is resolved against the given directory, so the opener receives the full
    // path.
    EXPECT_GT(ShellExecuteA(nullptr, "explore", "docs", nullptr, disc.c_str(), SW_SHOWNORMAL), 32);
    EXPECT_EQ(waitForLines(dir() / "opened.txt"), (std::vector<std::string>{disc, disc + "/docs"}));
}

TEST_F(ShellExecuteTest, FailuresAnswerTheShellsCodes)
{
    struct Case {
        const char* verb;
        const char* file;
        const char* directory;
        HINSTANCE expected;
    };
    // Kept in named strings because the table stores only pointers into them.
    const std::string missingFolder = disc + "/nowhere/setup.exe";
    const std::string nowhere = disc + "/nowhere";
    // The codes separate a missing file in an existing folder (FNF) from a missing folder (PNF),
    // whether that folder is part of the file name or passed as the directory.
    const Case cases[] = {
        {"open", "missing.exe", disc.c_str(), shell::SE_ERR_FNF},
        {"open", "missing.htm", disc.c_str(), shell::SE_ERR_FNF},
        {"open", "notepad.exe", nullptr, shell::SE_ERR_FNF}, // not along PATH either
        {"open", missingFolder.c_str(), nullptr, shell::SE_ERR_PNF},
        {"open", "setup.exe", nowhere.c_str(), shell::SE_ERR_PNF},
        {"open", "locked.exe", disc.c_str(), shell::SE_ERR_ACCESSDENIED}, // not executable
        {"print", "readme.htm", disc.c_str(), shell::SE_ERR_NOASSOC},
        {"open", "", disc.c_str(), shell::SE_ERR_FNF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellExecuteA(nullptr, c.verb, c.file, nullptr, c.directory, SW_SHOWNORMAL), c.expected) << c.file;
}

TEST_F(ShellExecuteTest, WithoutAnOpenerADocumentHasNoAssociation)
{
    // The document itself exists, so the failure can only come from finding no xdg-open along
    // PATH.
    quorvane::test::ScopedEnv noOpener("PATH", "/nonexistent");
    EXPECT_EQ(ShellExecuteA(nullptr, "open", "readme.htm", nullptr, disc.c_str(), SW_SHOWNORMAL),
              shell::SE_ERR_NOASSOC);
}

} // namespace
