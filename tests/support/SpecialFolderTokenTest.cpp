/*
 * Expands folder tokens against shell folders redirected into the test's own directory and
 * compares the complete resulting text. The fixture registers a path for the listed folder ids and
 * withdraws them afterwards, because the overrides are set through free functions and would
 * outlast the test. Plain names are answered from the shell lookup, the registry, the program's
 * folder or the temp path. Names containing Ver start from a configured value or its default,
 * which may hold further tokens for a later pass. A second argument adds a sub-path, and some
 * folders translate starred arguments into longer ones.
 */
#include "support/SystemHelpers.h"

#include "platform/win32/SpecialFolders.h"
#include "platform/win32/TempPath.h"

#include "TokenTestSupport.h"
#include "tests/fixtures/IsolatedTest.h"

#include <map>

namespace bn {
namespace {

using test::expandOnContext;
using test::expectSimpleError;
using test::putRegistryText;
namespace csidl = win32::csidl;

// Every shell folder answers a folder of the test's own.
class SpecialFolderTokenTest : public quorvane::test::IsolatedTest {
protected:
    SpecialFolderTokenTest()
    {
        // Registers paths without making the directories, which lets a test tell whether expanding
        // a token created one.
        for (const auto& [id, name] : kFolders)
            win32::setSpecialFolder(id, folder(name));
    }
    ~SpecialFolderTokenTest() override
    {
        // An empty optional takes the override away, so a later test does not receive a path
        // inside this test's directory.
        for (const auto& [id, name] : kFolders)
            win32::setSpecialFolder(id, std::nullopt);
    }

    // The host's separator joins the name here, while token expansion joins its own parts with
    // backslashes.
    std::string folder(const std::string& name) const { return (dir() / name).string(); }

    // The constructor and destructor walk this one table, so an override set by the first is also
    // removed by the second. An id added here is covered by both.
    inline static const std::map<int, std::string> kFolders = {
        {csidl::WINDOWS, "Windows"},     {csidl::SYSTEM, "System"},       {csidl::PROGRAMS, "Programs"},
        {csidl::APPDATA, "AppData"},     {csidl::LOCAL_APPDATA, "Local"}, {csidl::COMMON_APPDATA, "Common"},
        {csidl::PERSONAL, "Personal"},   {csidl::MYPICTURES, "Pictures"}, {csidl::PROGRAM_FILES, "PF"},
        {csidl::FAVORITES, "Favorites"},
    };
};

TEST_F(SpecialFolderTokenTest, ShellFoldersByNameAndAlias)
{
    const struct {
        const char* name;
        const char* folder;
        // Whether the folder is on disk after expansion. The Windows, System, ProgramFiles and
        // Favorites rows expect it to stay absent; the others expect the lookup to have made it.
        bool created;
    } cases[] = {
        {"Windows", "Windows", false},    {"System", "System", false},       {"StartMenuPrograms", "Programs", true},
        {"AppData", "AppData", true},     {"LocalAppData", "Local", true},   {"CommonAppData", "Common", true},
        {"Personal", "Personal", true},   {"MyDocuments", "Personal", true}, {"PersonalPictures", "Pictures", true},
        {"MyPictures", "Pictures", true}, {"ProgramFiles", "PF", false},     {"Favorites", "Favorites", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expandOnContext("$SF(" + std::string(c.name) + ")"), folder(c.folder));
        // The sub-path follows a backslash and is plain text here, so Maps ends up directly below
        // the folder.
        EXPECT_EQ(expandOnContext("$SpecialFolder(" + std::string(c.name) + ",Maps)"), folder(c.folder) + "\\Maps");
        // Read after the expansions, as they do the creating. Aliases share a folder, so for
        // MyDocuments it already exists from the Personal row.
        EXPECT_EQ(std::filesystem::exists(folder(c.folder)), c.created);
    }
    // Names are matched with their case, so the lower-case form is unknown. The error quotes the
    // name as given, which leaves empty parentheses for an empty one.
    expectSimpleError("$SF(windows)", "{10F78D20-F0FE-11d2-B236-E4F274000000}", "SpecialFolder token (windows)");
    expectSimpleError("$SF()", "{10F78D20-F0FE-11d2-B236-E4F274000000}", "SpecialFolder token ()");
}

TEST_F(SpecialFolderTokenTest, ConfiguredFoldersDefaultOverSeveralPasses)
{
    const std::string pf = folder("PF");
    const std::string appData = folder("AppData");
    // No registry text is written in this test, so the defaults show. Names with Product give the
    // same folders as those with Atlavie, below Atlavie\3.0, while the Brannoc names lead to
    // Common\1.0. The Personal and Documents names add just \Atlavie, with no version.
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"BrannocVerProgramFiles", pf + "\\Quorvane\\Common\\1.0"},
        {"AtlavieVerProgramFiles", pf + "\\Quorvane\\Atlavie\\3.0"},
        {"ProductVerProgramFiles", pf + "\\Quorvane\\Atlavie\\3.0"},
        {"BrannocVerReadData", pf + "\\Quorvane\\Common\\1.0\\ReadData"},
        {"BrannocVerAppData", appData + "\\Quorvane\\Common\\1.0"},
        {"AtlavieVerReadData", pf + "\\Quorvane\\Atlavie\\3.0\\ReadData"},
        {"ProductVerReadData", pf + "\\Quorvane\\Atlavie\\3.0\\ReadData"},
        {"AtlavieVerAppData", appData + "\\Quorvane\\Atlavie\\3.0"},
        {"ProductVerAppData", appData + "\\Quorvane\\Atlavie\\3.0"},
        {"BrannocVerLocalAppData", folder("Local") + "\\Quorvane\\Common\\1.0"},
        // The roaming folder, not the local one.
        {"AtlavieVerLocalAppData", appData + "\\Quorvane\\Atlavie\\3.0"},
        {"ProductVerLocalAppData", appData + "\\Quorvane\\Atlavie\\3.0"},
        {"BrannocVerCommonAppData", folder("Common") + "\\Quorvane\\Common\\1.0"},
        {"AtlavieVerCommonAppData", folder("Common") + "\\Quorvane\\Atlavie\\3.0"},
        {"ProductVerCommonAppData", folder("Common") + "\\Quorvane\\Atlavie\\3.0"},
        {"AtlavieVerPersonal", folder("Personal") + "\\Atlavie"},
        {"ProductVerPersonal", folder("Personal") + "\\Atlavie"},
        {"MyProductVerDocuments", folder("Personal") + "\\Atlavie"},
        {"MyAtlavieVerDocuments", folder("Personal") + "\\Atlavie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text holds no token, so expansion has to go on until the default's inner
        // tokens are resolved too.
        EXPECT_EQ(expandOnContext("$SF(" + std::string(c.name) + ")"), c.expected);
    }
}

TEST_F(SpecialFolderTokenTest, SubPathAliases)
{
    const std::string programData = folder("PF") + "\\Quorvane\\Common\\1.0";
    const std::string userData = folder("AppData") + "\\Quorvane\\Common\\1.0";
    const std::string personal = folder("Personal") + "\\Atlavie";
    // One argument can mean two sub-paths: *Style is \ReadData\Style below the program folder and
    // \Style below the user's data folder. An argument the folder has no alias for is appended as
    // it stands, star included, as *StyleList is for user data. The last row shows that aliases
    // are matched with their case.
    const struct {
        const char* argument;
        const char* programData;
        const char* userData;
    } cases[] = {
        {"*Style", "\\ReadData\\Style", "\\Style"},
        {"*StyleList", "\\ReadData\\Style\\List", "\\*StyleList"},
        {"*Symbol", "\\ReadData\\Symbol", "\\Symbol"},
        {"*LineStyle", "\\ReadData\\Style\\Line", "\\Style\\Line"},
        {"*FillStyle", "\\ReadData\\Style\\Fill", "\\Style\\Fill"},
        {"*LineStyleList", "\\Style\\Line", "\\Style\\Line"},
        {"*FillStyleList", "\\Style\\Fill", "\\Style\\Fill"},
        {"*Misc", "\\ReadData\\Misc", "\\Misc"},
        {"*DefaultUser", "\\ReadCopy", "\\*DefaultUser"},
        {"*Uninstall", "\\Uninst", "\\*Uninstall"},
        {"*Installers", "\\Install", "\\*Installers"},
        {"Maps", "\\Maps", "\\Maps"},
        {"*style", "\\*style", "\\*style"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const std::string argument = c.argument;
        EXPECT_EQ(expandOnContext("$SF(BrannocVerProgramFiles," + argument + ")"), programData + c.programData);
        EXPECT_EQ(expandOnContext("$SF(BrannocVerAppData," + argument + ")"), userData + c.userData);
        // These two folders have no aliases, so *Style becomes the literal \*Style.
        EXPECT_EQ(expandOnContext("$SF(AtlavieVerPersonal," + argument + ")"), personal + "\\" + argument);
        EXPECT_EQ(expandOnContext("$SF(AppData," + argument + ")"), folder("AppData") + "\\" + argument);
    }
    // This folder already ends in ReadData, so the alias adds just \Style and the part does not
    // appear twice.
    EXPECT_EQ(expandOnContext("$SF(BrannocVerReadData,*Style)"), programData + "\\ReadData\\Style");
    // The file form takes the file name first and the folder arguments after it, yet the file
    // comes last in the result. In the next check the alias lands between them: user data, then
    // \Style, then \a.txt.
    EXPECT_EQ(expandOnContext("$SFF(a.txt,AppData)"), folder("AppData") + "\\a.txt");
    EXPECT_EQ(expandOnContext("$SFF(a.txt,BrannocVerAppData,*Style)"), userData + "\\Style\\a.txt");
}

TEST_F(SpecialFolderTokenTest, ConfiguredValuesComeFromTheRegistryUnexpanded)
{
    putRegistryText("HKLM\\Software\\Quorvane\\Common\\1.0\\SpecialFolders", "ProgramFiles", "D:\\Apps");
    // The stored value replaces the whole default, including its \Quorvane\Common\1.0 part.
    // ReadData is built on this folder, so the next check finds it moved as well.
    EXPECT_EQ(expandOnContext("$SF(BrannocVerProgramFiles)"), "D:\\Apps");
    EXPECT_EQ(expandOnContext("$SF(BrannocVerReadData)"), "D:\\Apps\\ReadData");
    // The value is returned as stored; the next pass expands what it holds.
    putRegistryText("HKCU\\Software\\Quorvane\\Atlavie\\3.0\\SpecialFolders", "AppData", "$SF(Personal)\\A");
    // The alias is joined to the stored text first, giving $SF(Personal)\A\Misc, and a later pass
    // replaces the inner token.
    EXPECT_EQ(expandOnContext("$SF(AtlavieVerAppData,*Misc)"), folder("Personal") + "\\A\\Misc");
    // The user's key does not configure machine folders.
    putRegistryText("HKCU\\Software\\Quorvane\\Common\\1.0\\SpecialFolders", "CommonAppData", "X:\\");
    EXPECT_EQ(expandOnContext("$SF(BrannocVerCommonAppData)"), folder("Common") + "\\Quorvane\\Common\\1.0");
}

TEST_F(SpecialFolderTokenTest, CommonFilesExeAndTemp)
{
    // Has to run before the registry value is written below, since it needs the value to be
    // absent. The failure arrives as a bare text and not as an exception object, hence the
    // handler's type.
    try {
        expandOnContext("$SF(CommonFiles)");
        ADD_FAILURE() << "nothing raised";
    } catch (const char* text) {
        EXPECT_STREQ(text,
                     "{15F4C997-1F85-41C9-B963-892D65F303D9} Cannot read 'Common Program Files' folder from registry");
    }
    putRegistryText("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
                    "C:\\Program Files\\Common Files");
    EXPECT_EQ(expandOnContext("$SF(CommonFiles,Quorvane)"), "C:\\Program Files\\Common Files\\Quorvane");

    const std::string exe = GetModuleDirectory(nullptr)->GetNarrow();
    EXPECT_EQ(expandOnContext("$SF(Exe)"), exe);
    // The program's folder comes without a closing backslash, unlike the temp path checked further
    // down.
    EXPECT_NE(exe.back(), '\\');

    char temp[win32::MAX_PATH];
    ASSERT_GT(win32::GetTempPathA(sizeof temp, temp), 0u);
    EXPECT_EQ(expandOnContext("$SF(Temp)"), temp);
    EXPECT_EQ(expandOnContext("$SF(Temp)").back(), '\\');
    // The separator is added without regard to how the folder ends. The temp path already closes
    // with a backslash, so the result holds two in a row before x.
    EXPECT_EQ(expandOnContext("$SF(Temp,x)"), std::string(temp) + "\\x");
}

TEST_F(SpecialFolderTokenTest, AFailedShellLookupRaisesTheShellCheck)
{
    // A path longer than the shell's buffer cannot be answered.
    win32::setSpecialFolder(csidl::PROGRAM_FILES, "/" + std::string(300, 'a'));
    // The path has 301 characters, while MAX_PATH is 260. The fixture's destructor withdraws this
    // override too, since the id is in its table.
    try {
        expandOnContext("$SF(ProgramFiles)");
        // Without this line the test would pass when no exception came at all.
        ADD_FAILURE() << "nothing raised";
    } catch (const bnSimpleError& e) {
        EXPECT_STREQ(e.what(), "ChkShell Failed (No Text)");
        auto* info = dynamic_cast<tBasicExInfo*>(e.GetExInfo());
        // The cast gives null when the exception carries another kind of information, so the test
        // stops before following the pointer.
        ASSERT_NE(info, nullptr);
        // A Win32 code wrapped as an HRESULT: the top bit marks failure, 7 is the Win32 facility,
        // and the low part 0xCE is 206, the system's code for a name that is too long.
        EXPECT_EQ(info->GetErrorCode().Code, 0x800700CEu);
        EXPECT_TRUE(info->GetErrorCode().IsHResult);
    }
}

} // namespace
} // namespace bn
