/*
 * Checks how installed products are recorded and queried, and when msi.dll can be loaded. Records
 * go in through recordInstalledProduct or a hand-written products file and come back through
 * MsiGetProductInfoA and findInstalledProduct. The state behind them lives in files, so each test
 * prepares the files or records it then asks about.
 */
#include "platform/win32/Msi.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Paths.h"
#include "platform/win32/SystemInfo.h"

#include "tests/fixtures/IsolatedTest.h"

#include <filesystem>
#include <fstream>

using namespace win32;

namespace {

constexpr const char* kCode = "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}";

class MsiTest : public quorvane::test::IsolatedTest { };

TEST_F(MsiTest, TheProductQueryAnswersFromTheRecordedProducts)
{
    ASSERT_TRUE(recordInstalledProduct({kCode, "1.3.0", "Atlavie Explorer"}));
    // The same code in lower case: product codes are compared without regard to case, so this
    // replaces the record above instead of adding a second one.
    ASSERT_TRUE(recordInstalledProduct({"{6f1a2b3c-4d5e-4f60-8172-93a4b5c6d7e8}", "1.3.1", "Atlavie Explorer"}));
    struct Case {
        const char* code;
        const char* property;
        // The buffer size passed in counts the terminating NUL, while the length handed back does
        // not. With size 5 the value "1.3.1" is cut to "1.3." plus its NUL, and the answer is the
        // full length, 5, so a caller knows to retry with 6. On the other errors the size stays at
        // 100.
        DWORD size;
        UINT result;
        const char* value;
        DWORD length;
    };
    const Case cases[] = {
        {kCode, "VersionString", 100, 0, "1.3.1", 5}, // the second record replaced the first
        {kCode, "ProductName", 100, 0, "Atlavie Explorer", 16},
        {kCode, "VersionString", 5, msi::ERROR_MORE_DATA, "1.3.", 5},
        {kCode, "Language", 100, msi::ERROR_UNKNOWN_PROPERTY, "", 100},
        {"{00000000-0000-0000-0000-000000000000}", "VersionString", 100, msi::ERROR_UNKNOWN_PRODUCT, "", 100},
        {"", "VersionString", 100, msi::ERROR_INVALID_PARAMETER, "", 100},
        {"{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E}", "VersionString", 100, msi::ERROR_INVALID_PARAMETER, "", 100},
    };
    for (const Case& c : cases) {
        char buffer[100] = {};
        DWORD size = c.size;
        EXPECT_EQ(MsiGetProductInfoA(c.code, c.property, buffer, &size), c.result) << c.code << " " << c.property;
        EXPECT_STREQ(buffer, c.value) << c.code << " " << c.property;
        EXPECT_EQ(size, c.length) << c.code << " " << c.property;
    }
}

TEST_F(MsiTest, TheModuleLoadsOnlyWhileItsFileIsThere)
{
    const std::string path = systemFolder() + "\\msi.dll";
    // Without a file in the system folder the load fails, although the layer itself implements the
    // function looked up below.
    EXPECT_EQ(LoadLibraryA("msi.dll"), nullptr);
    std::filesystem::create_directories(nativePath(systemFolder()));
    std::ofstream(nativePath(path)) << "MZ";
    const HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr);
    // The file holds just two bytes, so the address cannot come from it: it is the layer's own
    // function. The file only decides whether the module counts as present.
    EXPECT_EQ(GetProcAddress(module, "MsiGetProductInfoA"), toProc(&MsiGetProductInfoA));
    FreeLibrary(module);
    std::filesystem::remove(nativePath(path));
    EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr);
}

TEST_F(MsiTest, AFieldThatTheFileCannotHoldIsRefusedAndTheFileKeptAsItWas)
{
    // A file as earlier versions wrote it: plain tab-separated lines, backslashes kept as they are.
    std::filesystem::create_directories(userDataFolder());
    // The name holds a backslash followed by t. A reader that took backslash sequences as escapes
    // would turn it into a tab, and the name would no longer match.
    std::ofstream(msiProductsFile()) << kCode << "\t1.3.0\tC:\\tools\\Atlavie\n";
    ASSERT_TRUE(findInstalledProduct(kCode));
    EXPECT_EQ(findInstalledProduct(kCode)->name, "C:\\tools\\Atlavie");

    const std::string other = "{00000000-0000-0000-0000-000000000001}";
    const InstalledProduct refused[] = {
        {other, "1.3\t0", "Atlavie Explorer"},
        {other, "1.3.0", "Atlavie\tExplorer"},
        {other, "1.3.0", "Atlavie\nExplorer"},
        {other, "1.3.0\r", "Atlavie Explorer"},
    };
    // Tabs separate fields and line breaks separate records, so a value holding either would be
    // read back as different fields or records. A refusal must leave no trace of the new code.
    for (const InstalledProduct& product : refused) {
        std::string error;
        EXPECT_FALSE(recordInstalledProduct(product, &error)) << product.version << "|" << product.name;
        EXPECT_NE(error.find("holds a tab or a line break"), std::string::npos) << error;
        EXPECT_FALSE(findInstalledProduct(other));
    }
    ASSERT_TRUE(findInstalledProduct(kCode));
    EXPECT_EQ(findInstalledProduct(kCode)->version, "1.3.0");
    EXPECT_EQ(findInstalledProduct(kCode)->name, "C:\\tools\\Atlavie");
}

} // namespace
