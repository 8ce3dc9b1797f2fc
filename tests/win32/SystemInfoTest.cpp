/*
 * Checks the Windows version, module file name, user name and system folder calls, in their narrow
 * and wide forms. Several tests pin down how each call counts: whether the answer includes the
 * terminator, and what comes back when the buffer is too small. Version and program folder can be
 * replaced from code and the system folder through the environment; the fixture's destructor or a
 * scoped object puts them back, so the order of the tests does not matter.
 */
#include "platform/win32/SystemInfo.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/WideText.h"

#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace win32;

class SystemInfoTest : public quorvane::test::IsolatedTest {
protected:
    // Runs even when an ASSERT leaves the test early, so an injected version cannot reach the next
    // test.
    ~SystemInfoTest() override { setOsVersion(OsVersion{}); }
};

TEST_F(SystemInfoTest, DefaultVersionIsNtFiveOneServicePackTwo)
{
    OSVERSIONINFOA narrow{};
    // The caller states the structure's size before the call; a wrong one makes it fail, as the
    // next test shows.
    narrow.dwOSVersionInfoSize = sizeof narrow;
    ASSERT_TRUE(GetVersionExA(&narrow));
    EXPECT_EQ(narrow.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(narrow.dwMajorVersion, 5u);
    EXPECT_EQ(narrow.dwMinorVersion, 1u);
    EXPECT_STREQ(narrow.szCSDVersion, "Service Pack 2");

    OSVERSIONINFOW wide{};
    wide.dwOSVersionInfoSize = sizeof wide;
    ASSERT_TRUE(GetVersionExW(&wide));
    EXPECT_EQ(std::u16string(wide.szCSDVersion), u"Service Pack 2");
}

TEST_F(SystemInfoTest, InjectedVersionsAndFailures)
{
    OsVersion win95;
    win95.major = 4, win95.minor = 0, win95.build = 0x04000457, win95.platformId = VER_PLATFORM_WIN32_WINDOWS;
    win95.servicePack = " B";
    // Zero lets the narrow call succeed; a nonzero failure is what GetLastError gives after the
    // call returns false, here 120 for the wide one.
    win95.narrowFailure = 0;
    win95.wideFailure = 120; // the wide calls are missing on that family
    setOsVersion(win95);

    OSVERSIONINFOA narrow{};
    narrow.dwOSVersionInfoSize = sizeof narrow;
    ASSERT_TRUE(GetVersionExA(&narrow));
    EXPECT_EQ(narrow.dwBuildNumber, 0x04000457u);
    EXPECT_STREQ(narrow.szCSDVersion, " B");
    OSVERSIONINFOW wide{};
    wide.dwOSVersionInfoSize = sizeof wide;
    EXPECT_FALSE(GetVersionExW(&wide));
    EXPECT_EQ(GetLastError(), 120u);

    // Only the stated size changes. The call now fails although narrowFailure is still 0, so the
    // size check is separate from the injected failure.
    narrow.dwOSVersionInfoSize = 156;
    EXPECT_FALSE(GetVersionExA(&narrow));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::INSUFFICIENT_BUFFER));
}

TEST_F(SystemInfoTest, ModuleFileNameInFullOrCutWithoutTerminator)
{
    const std::string program = programPath();
    ASSERT_FALSE(program.empty());
    // One element more than the name, for the terminator. The fill of 'x' proves that the call
    // writes that terminator itself.
    std::vector<char> buffer(program.size() + 1, 'x');
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())), program.size());
    EXPECT_STREQ(buffer.data(), program.c_str());

    // Exactly the name's length: cut, no terminator, the size answered.
    std::fill(buffer.begin(), buffer.end(), 'x');
    // Cleared first, so the error read below can only come from the cut.
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(program.size())), program.size());
    EXPECT_EQ(buffer[program.size()], 'x');
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::INSUFFICIENT_BUFFER));

    std::vector<char16_t> wide(program.size() + 1);
    // The wide answer counts UTF-16 units, which can be fewer than the bytes of the narrow name,
    // hence the comparison with toWide().
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size())), toWide(program).size());
    EXPECT_EQ(toNarrow(wide.data()), program);

    // A symbol of this test program names the program itself.
    static int marker;
    EXPECT_EQ(GetModuleFileNameA(&marker, buffer.data(), static_cast<DWORD>(buffer.size())), program.size());
}

TEST_F(SystemInfoTest, UserNameReportsTheSizeItNeeds)
{
    DWORD size = 0;
    EXPECT_FALSE(GetUserNameA(nullptr, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::INSUFFICIENT_BUFFER));
    ASSERT_GT(size, 1u);
    std::vector<char> name(size);
    // The call writes its count back through the pointer, so it gets a copy and size stays
    // available for comparison.
    DWORD given = size;
    ASSERT_TRUE(GetUserNameA(name.data(), &given));
    EXPECT_EQ(given, size);
    // Both counts include the terminator: a four-letter name needs 5.
    EXPECT_EQ(std::strlen(name.data()) + 1, size);

    std::vector<char16_t> wide(size);
    DWORD wideSize = size;
    ASSERT_TRUE(GetUserNameW(wide.data(), &wideSize));
    EXPECT_EQ(toNarrow(wide.data()), name.data());
}

TEST_F(SystemInfoTest, SystemFolderIsConfigurable)
{
    char buffer[64];
    EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 19u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\system32");
    // The path has 19 characters and needs 20 with its terminator. Success answers the length
    // without it, failure the size with it.
    EXPECT_EQ(GetSystemDirectoryA(buffer, 19), 20u); // too small: the size needed

    quorvane::test::ScopedEnv configured("QUORVANE_SYSTEM_FOLDER", "D:\\Sys");
    char16_t wide[16];
    EXPECT_EQ(GetSystemDirectoryW(wide, 16), 6u);
    EXPECT_EQ(std::u16string(wide), u"D:\\Sys");
}

TEST_F(SystemInfoTest, AProgramFolderSetForAScopeAnswersForTheProgram)
{
    const std::string real = programPath();
    const std::string name = std::filesystem::path(real).filename().string();
    static int marker;
    {
        // Given with a trailing slash, which programFolder() answers without.
        const ScopedProgramFolder outer((dir() / "cd").string() + "/");
        EXPECT_EQ(programFolder(), (dir() / "cd").string());
        EXPECT_EQ(programPath(), (dir() / "cd" / name).string());
        std::vector<char> buffer(4096);
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        EXPECT_EQ(std::string(buffer.data(), length), (dir() / "cd" / name).string());
        // The program's own symbols answer for the same program.
        EXPECT_EQ(componentFolder(&marker), (dir() / "cd").string());
        {
            // The root is the one folder that keeps its slash, and the program path must not
            // become "//" and the name.
            const ScopedProgramFolder inner("/");
            EXPECT_EQ(programFolder(), "/");
            EXPECT_EQ(programPath(), "/" + name);
        }
        // Leaving the inner scope brings back the outer folder, not the real one.
        EXPECT_EQ(programFolder(), (dir() / "cd").string());
        // Libraries keep their own folders.
        EXPECT_NE(componentFolder(&::getpid), (dir() / "cd").string());
    }
    EXPECT_EQ(programPath(), real);
    EXPECT_EQ(programFolder(), std::filesystem::path(real).parent_path().string());
}
