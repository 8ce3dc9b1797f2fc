/*
 * Runs the module name, file version and user name helpers as both Windows families. The fixture
 * sets a simulated system version and then resets the platform information, and its destructor
 * does the same with the default version, because both outlast a test. Expected values come from
 * the platform layer's narrow functions or from small files written for the case. A separate test
 * starts a copy of this program from a very long path and reads back what the copy wrote to a
 * report file.
 */
#include "support/SystemHelpers.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Process.h"
#include "platform/win32/WideText.h"
#include "support/CreateVirtStr.h"
#include "support/bnException.h"
#include "support/tBasicExInfo.h"
#include "support/tPlatformInfo.h"
#include "support/tStackVirtStr.h"

#include "launcher/samples/PeImage.h"
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"
#include "tests/fixtures/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace bn;
namespace fs = std::filesystem;
using quorvane::samples::PeImage;

namespace {

// The error code a library exception carries.
DWORD codeOf(const bnException& e)
{
    auto* info = dynamic_cast<tBasicExInfo*>(e.GetExInfo());
    // An exception without this kind of information yields a value that matches none of the codes
    // expected here, so the comparison fails instead of following null.
    return info ? info->GetErrorCode().Code : 0xFFFFFFFF;
}

std::string narrow(const ValidRetPtr<iVirtStr>& text)
{
    return text->GetNarrow();
}

} // namespace

// Each case runs on both families: the NT family's wide calls and the 95 family's narrow
// calls with conversion.
class SystemHelpersTest : public quorvane::test::IsolatedTest, public ::testing::WithParamInterface<bool> {
protected:
    SystemHelpersTest()
    {
        // The default version stands for the NT family; a true parameter changes it to platform
        // Windows, version 4.10.
        win32::OsVersion version;
        if (GetParam())
            version.platformId = win32::VER_PLATFORM_WIN32_WINDOWS, version.major = 4, version.minor = 10;
        // The version goes in before the reset, so platform information worked out afterwards
        // rests on the new one.
        win32::setOsVersion(version);
        ResetPlatformInfo();
    }
    ~SystemHelpersTest() override
    {
        win32::setOsVersion(win32::OsVersion{});
        ResetPlatformInfo();
    }
};

INSTANTIATE_TEST_SUITE_P(Families, SystemHelpersTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Win95Family" : "NTFamily"; });

TEST_P(SystemHelpersTest, ModuleNameAndFolderOfTheProgram)
{
    EXPECT_EQ(narrow(GetModuleFileNameStr(nullptr)), win32::programPath());
    EXPECT_EQ(narrow(GetModuleDirectory(nullptr)), win32::programFolder());
}

TEST_P(SystemHelpersTest, ModuleNameThatFillsTheBufferHasNoTerminator)
{
    const std::u16string full = win32::toWide(win32::programPath());
    // One unit longer than the size passed below. The marker in that last place shows whether the
    // call wrote past its limit.
    std::vector<char16_t> buffer(full.size() + 1, u'#');
    // The name fits but its terminator does not. The answer equals the size passed, just as it
    // does for the cut name below, so a caller who gets this answer must try a larger buffer to be
    // sure of the whole name.
    EXPECT_EQ(win::GetModuleFileName(nullptr, buffer.data(), static_cast<DWORD>(full.size())), full.size());
    EXPECT_EQ(std::u16string(buffer.data(), full.size()), full);
    EXPECT_EQ(buffer[full.size()], u'#');

    EXPECT_EQ(win::GetModuleFileName(nullptr, buffer.data(), 4), 4u);
    EXPECT_EQ(std::u16string(buffer.data(), 4), full.substr(0, 4));
}

TEST_P(SystemHelpersTest, UnknownModuleThrowsWithTheFailureText)
{
    // A heap address is not the base of a loaded module, so the lookup has to fail.
    const int* heap = new int(0);
    try {
        GetModuleDirectory(heap);
        ADD_FAILURE() << "nothing thrown";
    } catch (const bnWin32Error& e) {
        EXPECT_STREQ(e.what(), "{00580AD1-F687-11d2-B77B-0050040E255A} win::GetModuleFileName(...) Failed");
        // The text is the same in both families, but the code is not: the 95 family gives the
        // helper's own constant and the NT family the system's error.
        EXPECT_EQ(codeOf(e), GetParam() ? kModuleNameFailure : static_cast<DWORD>(win32::error::MOD_NOT_FOUND));
    }
    delete heap;
}

TEST_P(SystemHelpersTest, FileVersionAsOneNumber)
{
    PeImage::write(dir() / "v.dll", PeImage::build());
    const std::string file = (dir() / "v.dll").string();
    tStackVirtStr path(file.c_str());
    EXPECT_EQ(GetFileVersionNumber(&path), 0x0001000200030004u);
}

TEST_P(SystemHelpersTest, FilesWithoutVersionThrowNeverAnswerZero)
{
    quorvane::samples::PeImageOptions noResources;
    noResources.withResources = false;
    PeImage::write(dir() / "plain.dll", PeImage::build(noResources));
    std::ofstream(dir() / "readme.txt") << "not a program";
    struct Case {
        std::string file;
        DWORD code;
    };
    // The lookup fails for three different reasons: no file, a file that is no program, and a
    // program without resources. The exception text is the same for all of them, so the code is
    // what tells them apart.
    const Case cases[] = {
        {"missing.dll", win32::error::FILE_NOT_FOUND},
        {"readme.txt", win32::error::BAD_EXE_FORMAT},
        {"plain.dll", win32::error::RESOURCE_DATA_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const std::string file = (dir() / c.file).string();
        tStackVirtStr path(file.c_str());
        try {
            GetFileVersionNumber(&path);
            ADD_FAILURE() << c.file;
        } catch (const bnWin32Error& e) {
            EXPECT_STREQ(e.what(), "ChkWin (DWORD) Failed") << c.file;
            EXPECT_EQ(codeOf(e), c.code) << c.file;
        }
    }
}

TEST_P(SystemHelpersTest, UserNameWithTheSizeItNeeds)
{
    DWORD needed = 0;
    // With no buffer the call just reports the size the name needs, terminator included.
    win32::GetUserNameA(nullptr, &needed);
    std::vector<char16_t> name(needed);
    DWORD size = needed;
    ASSERT_TRUE(win::GetUserName(name.data(), &size));
    EXPECT_EQ(size, needed);
    std::vector<char> expected(needed);
    win32::GetUserNameA(expected.data(), &needed);
    // Reads the wide name up to its terminator, so this also depends on the terminator having been
    // written.
    EXPECT_EQ(win32::toNarrow(name.data()), expected.data());

    // A size of 1 leaves room for the terminator alone. The call fails and puts the needed size
    // back into the variable.
    size = 1;
    EXPECT_FALSE(win::GetUserName(name.data(), &size));
    EXPECT_EQ(size, needed);
}

TEST(ModuleFileName, ProgramInAFolderLongerThan260CharactersIsReadInFull)
{
    // This branch is taken in the child process. It writes its folder and returns, since going on
    // would start another child.
    if (const char* folder = std::getenv("QUORVANE_REPORT_PROGRAM_FOLDER")) {
        std::ofstream(folder) << narrow(GetModuleDirectory(nullptr));
        return;
    }
    quorvane::test::TempDir temp;
    fs::path deep = temp.path();
    // Goes well beyond the 260 characters of MAX_PATH, so a single buffer of that size could not
    // hold the answer.
    while (deep.string().size() < 400)
        deep /= "a-rather-long-folder-name";
    fs::create_directories(deep);
    const fs::path copy = deep / "program";
    fs::copy_file(win32::programPath(), copy);
    fs::permissions(copy, fs::perms::owner_all);
    const fs::path report = temp.path() / "folder.txt";
    // Must be set before the child starts, because the child inherits the environment as it is
    // then.
    quorvane::test::ScopedEnv reportTo("QUORVANE_REPORT_PROGRAM_FOLDER", report.string());
    // The quotes keep a path with spaces in one piece, as the program is taken from this line. The
    // filter limits the child to this test.
    std::string line = "\"" + copy.string() + "\" --gtest_filter=ModuleFileName.*";
    win32::PROCESS_INFORMATION child{};
    ASSERT_TRUE(win32::CreateProcessA(nullptr, line.data(), nullptr, nullptr, win32::FALSE_, 0, nullptr, nullptr,
                                      nullptr, &child));
    // The report and the exit code are final once the child has ended, so both are read after the
    // wait.
    EXPECT_EQ(win32::WaitForSingleObject(child.hProcess, win32::INFINITE), win32::WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that could not be fetched does not pass for success.
    DWORD code = 1;
    win32::GetExitCodeProcess(child.hProcess, &code);
    win32::CloseHandle(child.hThread);
    win32::CloseHandle(child.hProcess);
    ASSERT_EQ(code, 0u);
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), deep.string());
}
