/*
 * Checks reading of settings files through the text and integer calls. The fixture writes one
 * small file that starts with a byte order mark, and most lookups go to its single section, so
 * they also show that the mark does not hide the first section header.
 */
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"

#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"

#include <filesystem>
#include <fstream>

using namespace win32;

namespace {

class PrivateProfileTest : public quorvane::test::IsolatedTest {
protected:
    PrivateProfileTest()
    {
        std::ofstream(file) << "\xEF\xBB\xBF[Numbers]\nDecimal=12abc\nHex=0x1F\nNegative=-5\nWord=abc\nEmpty=\n"
                               "Text = \" quoted \" \n";
    }
    // Initialised before the constructor body runs, which is why the constructor can already write
    // to it.
    std::string file = (dir() / "settings.ini").string();
};

TEST_F(PrivateProfileTest, TextIsCopiedCutAndDefaulted)
{
    char buffer[16];
    // Section and key match without regard to case. Blanks outside the quotes and the quotes
    // themselves go, while the blanks inside stay: 1 + 6 + 1 = 8 characters.
    EXPECT_EQ(GetPrivateProfileStringA("numbers", "TEXT", "", buffer, sizeof buffer, file.c_str()), 8u);
    EXPECT_STREQ(buffer, " quoted ");
    // A buffer of 5 takes 4 characters and the NUL, and the result counts what was copied, not the
    // full 8.
    EXPECT_EQ(GetPrivateProfileStringA("Numbers", "Text", "", buffer, 5, file.c_str()), 4u);
    EXPECT_STREQ(buffer, " quo");
    EXPECT_EQ(GetPrivateProfileStringA("Numbers", "Missing", "dflt   ", buffer, sizeof buffer, file.c_str()), 4u);
    EXPECT_STREQ(buffer, "dflt"); // the default loses its trailing blanks
    // A null default acts as an empty one.
    EXPECT_EQ(GetPrivateProfileStringA("Numbers", "Missing", nullptr, buffer, sizeof buffer, file.c_str()), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetPrivateProfileStringA("Numbers", "Hex", "", buffer, sizeof buffer, (file + ".none").c_str()), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::FILE_NOT_FOUND));
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, "Hex", "", buffer, sizeof buffer, file.c_str()), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::INVALID_PARAMETER));
}

TEST_F(PrivateProfileTest, ABareFileNameIsLookedForInTheWindowsFolder)
{
    // The name passed below has no folder part, so it must not be looked up in the current folder.
    const std::string windows = nativePath("C:\\WINDOWS");
    std::filesystem::create_directories(windows);
    std::ofstream(windows + "/system.ini") << "[boot]\nshell=launcher\n";
    char buffer[32];
    EXPECT_EQ(GetPrivateProfileStringA("boot", "shell", "", buffer, sizeof buffer, "system.ini"), 8u);
    EXPECT_STREQ(buffer, "launcher");
}

TEST_F(PrivateProfileTest, IntegersReadTheLeadingNumber)
{
    struct Case {
        const char* key;
        UINT expected;
    };
    // Digits are read up to the first other character, and a negative number becomes 0. The
    // default of 77 stands in for a missing or empty value, but not for text without a number:
    // "abc" gives 0.
    const Case cases[] = {{"Decimal", 12}, {"Hex", 31}, {"Negative", 0}, {"Word", 0}, {"Empty", 77}, {"Missing", 77}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileIntA("Numbers", c.key, 77, file.c_str()), c.expected) << c.key;
}

} // namespace
