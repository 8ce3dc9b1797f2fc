/*
 * Checks the shell folder lookup against two fake copies of SHFolder.dll, one in a system folder
 * made for the test and one beside the program. Each fake marks its answer: "W:" or "A:" tells
 * whether the wide or the narrow function ran, and the text after it tells which copy was used.
 * The fixture registers the system copy, and tests then add the private copy, change file or
 * Windows versions, or make calls fail. Its destructor undoes the registrations and the Windows
 * version.
 */
#include "support/ShellFolderPath.h"

#include "support/SystemHelpers.h"
#include "support/bnException.h"
#include "support/tBasicExInfo.h"
#include "support/tPlatformInfo.h"

#include "platform/win32/Paths.h"

#include "launcher/samples/PeImage.h"
#include "tests/fixtures/IsolatedTest.h"

#include <cstring>

namespace bn {
namespace {

using quorvane::samples::PeImage;
using quorvane::samples::PeImageOptions;
using quorvane::test::ScopedEnv;
using win32::HANDLE;
using win32::HWND;

// What the fake shell folder modules answer, and what they were asked.
struct FakeShell {
    HRESULT result = win32::S_OK;
    std::string path;
    // Stays -1 until the fake is called.
    int askedFolder = -1;
    bool throws = false;
};
// Serves both as index into t_shells and as template argument of the fakes.
enum { kSystem, kPrivate };
thread_local FakeShell t_shells[2];

// An exported function is a plain pointer and cannot carry state, so each copy gets its own
// instantiation tied to its own FakeShell.
template <int which>
HRESULT fakeNarrow(HWND, int folder, HANDLE, DWORD, char* path)
{
    FakeShell& shell = t_shells[which];
    shell.askedFolder = folder;
    if (shell.throws)
        throw "the call failed";
    // The text is written even when result is a failure, so an empty output after a failure must
    // be the work of the code under test.
    std::strcpy(path, ("A:" + shell.path).c_str());
    return shell.result;
}

template <int which>
HRESULT fakeWide(HWND, int folder, HANDLE, DWORD, char16_t* path)
{
    FakeShell& shell = t_shells[which];
    shell.askedFolder = folder;
    if (shell.throws)
        throw "the call failed";
    // Each byte becomes one UTF-16 unit, which is right for the ASCII paths used with this
    // function.
    const std::u16string text = u"W:" + std::u16string(shell.path.begin(), shell.path.end());
    // One more than the size, to copy the terminator too.
    std::copy(text.c_str(), text.c_str() + text.size() + 1, path);
    return shell.result;
}

// Leaving one function out gives a module that loads but lacks that entry.
template <int which>
win32::ModuleExports fakeExports(bool narrow = true, bool wide = true)
{
    win32::ModuleExports exports;
    if (narrow)
        exports.emplace_back("SHGetFolderPathA", win32::toProc(&fakeNarrow<which>));
    if (wide)
        exports.emplace_back("SHGetFolderPathW", win32::toProc(&fakeWide<which>));
    return exports;
}

class ShellFolderPathTest : public quorvane::test::IsolatedTest {
protected:
    ShellFolderPathTest() : m_systemFolder("QUORVANE_SYSTEM_FOLDER", (dir() / "system32").string())
    {
        std::filesystem::create_directories(dir() / "system32");
        // The state belongs to the thread and outlives a test, so both entries are set afresh each
        // time.
        t_shells[kSystem] = FakeShell{win32::S_OK, "system", -1, false};
        t_shells[kPrivate] = FakeShell{win32::S_OK, "private", -1, false};
        win32::registerModule(systemCopy(), fakeExports<kSystem>());
    }
    ~ShellFolderPathTest() override
    {
        win32::unregisterModule(systemCopy());
        win32::unregisterModule(privateCopy());
        // The version goes back to the default first and the platform information is reset after
        // it, so the next test does not see Windows 98.
        win32::setOsVersion(win32::OsVersion{});
        ResetPlatformInfo();
    }

    // This exact spelling, with a backslash after the native folder, is the key under which the
    // module is registered; nativePath turns it into a real file name.
    std::string systemCopy() const { return (dir() / "system32").string() + "\\SHFolder.dll"; }
    static std::string privateCopy()
    {
        return IncludeTrailingBackslash(GetModuleDirectory(nullptr)->GetNarrow()) + "SHFolder.dll";
    }

    // Each value packs two numbers: 0x00050000 is 5.0, and 0x07DE00CC is 2014 (0x07DE) and 204
    // (0x00CC).
    void writeSystemVersion(uint32_t ms, uint32_t ls) const
    {
        PeImageOptions options;
        options.fileVersionMS = ms;
        options.fileVersionLS = ls;
        PeImage::write(win32::nativePath(systemCopy()), PeImage::build(options));
    }

    static std::u16string lookup(HRESULT* result, int folder = 0x1A)
    {
        // Filled beforehand, so that an empty result proves the function cleared the buffer.
        char16_t path[win32::MAX_PATH] = u"garbage";
        *result = ShellGetFolderPath(nullptr, folder, win32::NULL_HANDLE, 0, path);
        return path;
    }

    ScopedEnv m_systemFolder;
};

TEST_F(ShellFolderPathTest, TheSystemCopyIsUsedFromVersion5_0_2014_204)
{
    win32::registerModule(privateCopy(), fakeExports<kPrivate>());
    struct Case {
        const char* name;
        bool writeVersion;
        uint32_t ls;
        const char16_t* expected;
    };
    for (const Case& c :
         {Case{"exactly the threshold", true, 0x07DE00CC, u"W:system"},
          Case{"one below", true, 0x07DE00CB, u"W:private"}, Case{"no version information", false, 0, u"W:private"}}) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before; the last case depends on there being none.
        std::filesystem::remove(win32::nativePath(systemCopy()));
        if (c.writeVersion)
            writeSystemVersion(0x00050000, c.ls);
        HRESULT result = 0;
        EXPECT_EQ(lookup(&result), c.expected);
        EXPECT_EQ(result, win32::S_OK);
        // The module is released after every lookup.
        EXPECT_EQ(win32::moduleLoadCount(systemCopy()), 0);
        EXPECT_EQ(win32::moduleLoadCount(privateCopy()), 0);
    }
    // Without a private copy a too old system copy is still used.
    win32::unregisterModule(privateCopy());
    HRESULT result = 0;
    EXPECT_EQ(lookup(&result), u"W:system");
}

TEST_F(ShellFolderPathTest, TheNarrowCallServesOutsideTheNTFamily)
{
    win32::OsVersion win98;
    win98.major = 4;
    win98.minor = 10;
    win98.platformId = win32::VER_PLATFORM_WIN32_WINDOWS;
    win32::setOsVersion(win98);
    ResetPlatformInfo();
    // The two bytes are the UTF-8 form of U+00E9, so the expected text shows that the narrow
    // answer is converted and not just widened.
    t_shells[kSystem].path = "C:\\Caf\xc3\xa9";
    HRESULT result = 0;
    EXPECT_EQ(lookup(&result), u"A:C:\\Caf\u00e9");
    EXPECT_EQ(result, win32::S_OK);
    t_shells[kSystem].result = static_cast<HRESULT>(0x80070005);
    // The failure code is passed on unchanged, but the text the fake wrote is dropped.
    EXPECT_EQ(lookup(&result), u"");
    EXPECT_EQ(result, static_cast<HRESULT>(0x80070005));
}

TEST_F(ShellFolderPathTest, FailuresAnswerEFailWithAnEmptyOutput)
{
    HRESULT result = 0;
    // Registers the module again without the wide function, which the lookup needs on the default
    // Windows version.
    win32::registerModule(systemCopy(), fakeExports<kSystem>(true, false));
    EXPECT_EQ(lookup(&result), u"");
    EXPECT_EQ(result, win32::E_FAIL);

    win32::registerModule(systemCopy(), fakeExports<kSystem>());
    t_shells[kSystem].throws = true;
    EXPECT_EQ(lookup(&result), u"");
    EXPECT_EQ(result, win32::E_FAIL);
    // The module is released even when the call inside it throws.
    EXPECT_EQ(win32::moduleLoadCount(systemCopy()), 0);

    // A system folder that does not fit the buffer.
    ScopedEnv longFolder("QUORVANE_SYSTEM_FOLDER", "/" + std::string(300, 's'));
    EXPECT_EQ(lookup(&result), u"");
    EXPECT_EQ(result, win32::E_FAIL);
}

TEST_F(ShellFolderPathTest, GetSpecialFolderPathAsksWithTheCreateFlagAndChecksTheAnswer)
{
    EXPECT_STREQ(GetSpecialFolderPath(0x1A, true)->GetNarrow(), "W:system");
    // Asking for creation adds the flag 0x8000 to the folder number: 0x1A becomes 0x801A.
    EXPECT_EQ(t_shells[kSystem].askedFolder, 0x801A);
    // S_FALSE is not a failure code, so the path is still accepted.
    t_shells[kSystem].result = win32::S_FALSE;
    EXPECT_STREQ(GetSpecialFolderPath(0x24, false)->GetNarrow(), "W:system");
    EXPECT_EQ(t_shells[kSystem].askedFolder, 0x24);

    for (HRESULT failure : {static_cast<HRESULT>(0x80070003), win32::E_FAIL}) {
        t_shells[kSystem].result = failure;
        // E_FAIL is reached by way of an exception in the fake, the other code by a plain return
        // value.
        t_shells[kSystem].throws = failure == win32::E_FAIL;
        try {
            GetSpecialFolderPath(0x1A, false);
            ADD_FAILURE() << "nothing raised";
        } catch (const bnSimpleError& e) {
            EXPECT_STREQ(e.what(), "ChkShell Failed (No Text)");
            auto* info = dynamic_cast<tBasicExInfo*>(e.GetExInfo());
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->GetErrorCode().Code, static_cast<uint32_t>(failure));
        }
    }
}

TEST_F(ShellFolderPathTest, WithoutFakesTheSystemFoldersAnswer)
{
    // With the fake gone the platform's own module answers, and folder 0x25 is the system folder
    // set by the fixture.
    win32::unregisterModule(systemCopy());
    EXPECT_EQ(std::string(GetSpecialFolderPath(0x25, false)->GetNarrow()), (dir() / "system32").string());
}

TEST(IncludeTrailingBackslash, AppendsOnlyWhenMissing)
{
    EXPECT_EQ(IncludeTrailingBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\x\\"), "C:\\x\\");
    // Forward slashes do not matter; a backslash is added all the same.
    EXPECT_EQ(IncludeTrailingBackslash("/opt/x"), "/opt/x\\");
    // An empty path stays empty, since a lone backslash would name the root.
    EXPECT_EQ(IncludeTrailingBackslash(""), "");
}

} // namespace
} // namespace bn
