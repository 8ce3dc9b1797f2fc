/*
 * Checks that tempFolder() makes or finds one folder per user id below the test's tmp folder, open
 * to its owner alone, and answers an empty string with a reason when something else holds that
 * name.
 */
#include "platform/win32/TempFolder.h"

#include "tests/fixtures/IsolatedTest.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace win32;

class TempFolderTest : public quorvane::test::IsolatedTest {
protected:
    std::filesystem::path expected() const { return dir() / "tmp" / ("quorvane-" + std::to_string(getuid())); }
};

TEST_F(TempFolderTest, MadePrivateUnderTmpdir)
{
    // With no umask the kernel removes no rights, so 0700 must come from tempFolder() itself. The
    // mask belongs to the whole process and is put back at once.
    const mode_t old = umask(0);
    const std::string folder = tempFolder();
    umask(old);
    EXPECT_EQ(folder, expected().string());
    struct stat info { };
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(tempFolder(), folder); // found again
}

TEST_F(TempFolderTest, ExistingFolderLosesGroupAndOtherRights)
{
    std::filesystem::create_directory(expected());
    chmod(expected().c_str(), 0777);
    EXPECT_EQ(tempFolder(), expected().string());
    struct stat info { };
    ASSERT_EQ(lstat(expected().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TempFolderTest, RefusesSymbolicLinkAndFile)
{
    const std::filesystem::path target = dir() / "elsewhere";
    std::filesystem::create_directory(target);
    std::filesystem::create_directory_symlink(target, expected());
    std::string error;
    EXPECT_EQ(tempFolder(&error), "");
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;

    // Removes the link, not the folder it points to, to free the name for a plain file.
    std::filesystem::remove(expected());
    std::ofstream(expected()) << "x";
    error.clear();
    EXPECT_EQ(tempFolder(&error), "");
    EXPECT_FALSE(error.empty());
}
