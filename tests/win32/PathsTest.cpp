/*
 * Checks the translation of Windows paths to native ones and the lookup of the data, program and
 * component folders. Drive paths land under the drives folder inside the user data folder, so the
 * expected values are built from the fixture's temporary folder. Paths with no native counterpart
 * give an empty string, which callers must treat as a refusal.
 */
#include "platform/win32/Paths.h"
#include "platform/win32/ModuleFolders.h"

#include "tests/fixtures/IsolatedTest.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace win32;

class PathsTest : public quorvane::test::IsolatedTest { };

TEST_F(PathsTest, NativePathTable)
{
    const std::string drives = (dir() / "data" / "quorvane" / "drives").string();
    struct Case {
        const char* windows;
        std::string native;
    };
    const Case cases[] = {
        {"C:\\", drives + "/c"},
        {"C:", drives + "/c"},
        {"c:\\brannoc1_0.log", drives + "/c/brannoc1_0.log"},
        {"D:\\Data\\Sub Folder\\File.TXT", drives + "/d/Data/Sub Folder/File.TXT"},
        {"C:/mixed\\slashes/", drives + "/c/mixed/slashes"},
        {"C:\\a\\.\\b\\..\\c", drives + "/c/a/c"},
        {"C:\\..\\..\\etc\\passwd", drives + "/c/etc/passwd"}, // never above the drive root
        {"C:relative.txt", drives + "/c/relative.txt"},
        {"\\\\?\\C:\\long\\path", drives + "/c/long/path"},
        {"\\\\server\\share\\file", ""},
        {"//server/share", ""},
        {"\\\\.\\COM1", ""},
        {"\\\\?\\UNC\\server\\share", ""},
        {"templates\\map.xml", "templates/map.xml"},
        {"..\\up", "../up"},
        {"\\cdsetup\\cdsetup.ini", "/cdsetup/cdsetup.ini"},
        {"/opt/app\\cdsetup\\cdsetup.ini", "/opt/app/cdsetup/cdsetup.ini"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nativePath(c.windows), c.native) << c.windows;
}

TEST_F(PathsTest, PathsHoldingANulAreRefused)
{
    using namespace std::string_view_literals;
    // Opened as a C string, each would stop at the NUL, past the checks made on the whole.
    for (const std::string_view path :
         {"C:..\0x"sv, "C:\\dir\0\\..\\..\\x"sv, "notes\0.txt"sv, "\\\\?\\C:\\a\0"sv, "\0"sv})
        EXPECT_EQ(nativePath(path), "") << std::string(path).replace(path.find('\0'), 1, "\\0");
}

TEST_F(PathsTest, DriveRootExistsAsPrivateFolder)
{
    // The test creates no folder itself, so the one examined below has to come from this call or
    // from driveFolder.
    const std::string file = nativePath("E:\\settings.ini");
    const std::string root = driveFolder('E');
    EXPECT_EQ(file, root + "/settings.ini");
    struct stat info { };
    ASSERT_EQ(stat(root.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PathsTest, DataFolderFollowsXdgRules)
{
    EXPECT_EQ(userDataFolder(), (dir() / "data" / "quorvane").string());
    {
        // The XDG rules require an absolute path, so a relative value is ignored and the default
        // under the home folder is used.
        quorvane::test::ScopedEnv relative("XDG_DATA_HOME", "not/absolute");
        EXPECT_EQ(userDataFolder(), (dir() / "home" / ".local" / "share" / "quorvane").string());
    }
    // An empty value counts as not set and leads to the same default.
    quorvane::test::ScopedEnv unset("XDG_DATA_HOME", "");
    EXPECT_EQ(userDataFolder(), (dir() / "home" / ".local" / "share" / "quorvane").string());
}

TEST_F(PathsTest, ProgramAndComponentFolders)
{
    char exe[4096];
    // readlink writes no terminating NUL, so the string is built from the length it returns.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    const std::filesystem::path program(std::string(exe, static_cast<size_t>(length)));
    EXPECT_EQ(programPath(), program.string());
    EXPECT_EQ(programFolder(), program.parent_path().string());

    // A symbol of this executable names the program; one of the C library names its library.
    static int here = 0;
    EXPECT_EQ(componentFolder(&here), program.parent_path().string());
    const std::string libc = componentPath(reinterpret_cast<const void*>(&::getpid));
    EXPECT_NE(libc.find("libc"), std::string::npos) << libc;
    EXPECT_EQ(libc.front(), '/');
    EXPECT_EQ(componentFolder(&::getpid), std::filesystem::path(libc).parent_path().string());
    // An address that belongs to no module gives an empty folder, not the program's.
    EXPECT_EQ(componentFolder(nullptr), "");
}

TEST_F(PathsTest, FolderOf)
{
    // The root keeps its slash, since an empty answer already means that the path names no folder.
    EXPECT_EQ(folderOf("/a/b/c.so"), "/a/b");
    EXPECT_EQ(folderOf("/c.so"), "/");
    EXPECT_EQ(folderOf("c.so"), "");
}
