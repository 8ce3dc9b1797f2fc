/*
 * Checks a scope guard that enters a directory when built and goes back when destroyed. The
 * current directory belongs to the whole process, so the fixture saves it, moves into a tree
 * containing a/b, and returns at the end; the relative names in the tests depend on that start.
 */
#include "support/StkPushdPopd.h"
#include "platform/win32/Paths.h"

#include "TestObjects.h"
#include "tests/fixtures/IsolatedTest.h"

#include <filesystem>
#include <stdexcept>

using quorvane::Y2001M08::filedir::StkPushdPopd;
namespace fs = std::filesystem;

class StkPushdPopdTest : public quorvane::test::IsolatedTest {
protected:
    // Saved in the initializer, before the body changes directory.
    StkPushdPopdTest() : m_start(fs::current_path())
    {
        fs::create_directories(dir() / "a" / "b");
        fs::current_path(dir());
    }
    // Runs before the base destructor, so the process has left the test's directory by then.
    ~StkPushdPopdTest() override { fs::current_path(m_start); }

    fs::path m_start;
};

TEST_F(StkPushdPopdTest, NestedGuardsRestoreInReverseOrder)
{
    {
        StkPushdPopd<char> outer("a");
        EXPECT_EQ(fs::current_path(), dir() / "a");
        {
            StkPushdPopd<char> inner("b"); // relative to the new current directory
            EXPECT_EQ(fs::current_path(), dir() / "a" / "b");
        }
        EXPECT_EQ(fs::current_path(), dir() / "a");
    }
    EXPECT_EQ(fs::current_path(), dir());
}

TEST_F(StkPushdPopdTest, RestoresWhileAnExceptionUnwinds)
{
    try {
        StkPushdPopd<char> guard((dir() / "a").c_str());
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {
        // Unwinding destroys the guard before the handler's body runs.
        EXPECT_EQ(fs::current_path(), dir());
    }
}

TEST_F(StkPushdPopdTest, WindowsPathsMapToTheirNativeFolder)
{
    const std::string drive = win32::nativePath("C:\\setup");
    fs::create_directories(drive);
    StkPushdPopd<char> guard("C:\\setup");
    EXPECT_EQ(fs::current_path(), fs::path(drive));
}

TEST_F(StkPushdPopdTest, MissingFolderThrowsAndChangesNothing)
{
    for (const char* folder : {"missing", ""}) {
        EXPECT_EQ(bn::test::thrownText([&] { StkPushdPopd<char> guard(folder); }),
                  "{A9A9B47B-6BC3-40D4-B8A5-BC4DACD1046F} Unable to set new directory");
        // A constructor that throws gets no destructor call, so a failed guard could not restore
        // anything later.
        EXPECT_EQ(fs::current_path(), dir());
    }
}

TEST_F(StkPushdPopdTest, UnreadableCurrentDirectoryThrows)
{
    fs::create_directories(dir() / "gone");
    // Entering must come before removal: the process then stands in a directory whose path can no
    // longer be read.
    fs::current_path(dir() / "gone");
    fs::remove(dir() / "gone");
    EXPECT_EQ(bn::test::thrownText([] { StkPushdPopd<char> guard("/"); }),
              "{8E167474-3C74-4B70-8CA0-C327A569057E} Unable to get current directory");
}

TEST_F(StkPushdPopdTest, RestoringARemovedFolderIsSilent)
{
    fs::current_path(dir() / "a" / "b");
    {
        StkPushdPopd<char> guard(dir().c_str());
        // Removes the folder the guard remembers. An exception leaving its destructor would end
        // the program.
        fs::remove(dir() / "a" / "b");
    } // must not throw
    EXPECT_EQ(fs::current_path(), dir());
}
