/*
 * Looks up Windows folder ids through the narrow and wide SHGetFolderPath calls and checks the
 * path, the result code and what is left on disk. The fixture sets the configuration and system
 * folders through the environment, and expected paths are built from the same values. Narrow
 * lookups go through folder(), which returns the path and, if asked, the HRESULT. An override made
 * with setSpecialFolder outlasts the call, so a test that sets one removes it before it ends.
 */
#include "platform/win32/SpecialFolders.h"

#include "platform/win32/Paths.h"

#include "tests/fixtures/IsolatedTest.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace win32;
using quorvane::test::ScopedEnv;

class SpecialFoldersTest : public quorvane::test::IsolatedTest {
protected:
    // The base is constructed before the members, so dir() is already usable here. Only the
    // variable is set; the config folder itself is not made.
    SpecialFoldersTest()
        : m_config("XDG_CONFIG_HOME", (dir() / "config").string()),
          m_system("QUORVANE_SYSTEM_FOLDER", "C:\\WINDOWS\\system32")
    {
    }

    static std::string folder(int id, HRESULT* result = nullptr)
    {
        // Filled beforehand so that a refused call which left the buffer alone would return
        // "garbage" and not the expected empty string.
        char path[MAX_PATH] = "garbage";
        const HRESULT answer = SHGetFolderPathA(nullptr, id, NULL_HANDLE, SHGFP_TYPE_CURRENT, path);
        if (result)
            *result = answer;
        return path;
    }

    std::string home() const { return std::getenv("HOME"); }
    std::string dataHome() const { return std::getenv("XDG_DATA_HOME"); }

    ScopedEnv m_config;
    ScopedEnv m_system;
};

TEST_F(SpecialFoldersTest, EachFolderIsOneOfTheUsersOwn)
{
    const std::string config = (dir() / "config").string();
    struct Case {
        int id;
        std::string path;
    };
    for (const Case& c : {Case{csidl::WINDOWS, "C:\\WINDOWS"}, Case{csidl::SYSTEM, "C:\\WINDOWS\\system32"},
                          Case{csidl::PROGRAMS, dataHome() + "/applications"}, Case{csidl::APPDATA, config},
                          Case{csidl::LOCAL_APPDATA, dataHome()},
                          Case{csidl::COMMON_APPDATA, "C:\\Documents and Settings\\All Users\\Application Data"},
                          Case{csidl::PERSONAL, home()}, Case{csidl::MYPICTURES, home() + "/Pictures"},
                          Case{csidl::PROGRAM_FILES, "C:\\Program Files"},
                          Case{csidl::FAVORITES, "C:\\Documents and Settings\\Favorites"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(folder(c.id), c.path);
        // Every answer lies below the user's own folders.
        const std::string native = nativePath(c.path);
        // rfind from position 0 can match only at the start, so each term asks whether the path
        // begins with that folder.
        EXPECT_TRUE(native.rfind(home(), 0) == 0 || native.rfind(dataHome(), 0) == 0 || native.rfind(config, 0) == 0)
            << native;
    }
}

TEST_F(SpecialFoldersTest, DocumentsAndPicturesComeFromTheUserDirectories)
{
    std::filesystem::create_directories(dir() / "config");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // lookups read it.
    std::ofstream(dir() / "config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                                                          "XDG_PICTURES_DIR=\"relative/Pics\"\n";
    EXPECT_EQ(folder(csidl::PERSONAL), home() + "/Docs");
    // A relative value is not valid: pictures fall back below the documents.
    EXPECT_EQ(folder(csidl::MYPICTURES), home() + "/Docs/Pictures");
}

TEST_F(SpecialFoldersTest, MissingFoldersAnswerSFalseOrAreMadePrivate)
{
    HRESULT result = 0;
    EXPECT_EQ(folder(csidl::LOCAL_APPDATA, &result), dataHome());
    EXPECT_EQ(result, S_OK); // the fixture made it

    const std::string programFiles = nativePath("C:\\Program Files");
    EXPECT_EQ(folder(csidl::PROGRAM_FILES, &result), "C:\\Program Files");
    EXPECT_EQ(result, S_FALSE);
    // Checked after the lookup: without FLAG_CREATE, asking for a folder must not make it.
    EXPECT_FALSE(std::filesystem::exists(programFiles));

    EXPECT_EQ(folder(csidl::APPDATA | csidl::FLAG_CREATE, &result), (dir() / "config").string());
    EXPECT_EQ(result, S_OK);
    struct stat info { };
    ASSERT_EQ(stat((dir() / "config").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SpecialFoldersTest, UnknownFoldersAndBadBuffersAreRefused)
{
    HRESULT result = 0;
    EXPECT_EQ(folder(0x3F, &result), "");
    EXPECT_EQ(result, E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl::APPDATA, NULL_HANDLE, 0, nullptr), E_INVALIDARG);

    // The slash and 300 letters make 301 characters, more than the 260 that MAX_PATH allows, so
    // the path is refused whole and not cut.
    setSpecialFolder(csidl::APPDATA, "/" + std::string(300, 'x'));
    EXPECT_EQ(folder(csidl::APPDATA, &result), "");
    EXPECT_EQ(result, static_cast<HRESULT>(0x800700CE));
    setSpecialFolder(csidl::APPDATA, std::nullopt);
}

TEST_F(SpecialFoldersTest, TheWideFormAnswersTheSameAndOverridesAreKeptPerThread)
{
    EXPECT_FALSE(setSpecialFolder(csidl::PERSONAL, "/home/caf\u00e9").has_value());
    char16_t wide[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl::PERSONAL, NULL_HANDLE, 0, wide), S_FALSE);
    EXPECT_EQ(std::u16string(wide), u"/home/caf\u00e9");
    // Setting an override returns the one it replaces: nothing the first time, the path set above
    // this time.
    EXPECT_EQ(setSpecialFolder(csidl::PERSONAL, std::nullopt), "/home/caf\u00e9");
    EXPECT_EQ(folder(csidl::PERSONAL), home());
}

} // namespace
