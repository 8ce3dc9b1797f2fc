// The diagnostics log: switched by "LogMode", one line per call, in the user's own folder for
// drive C.
#include "CallContextFixture.h"
#include "TestObjects.h"

#include "support/ComPtr.h"
#include "support/tCallContext.h"
#include "support/tDefaultBaseCallContext.h"

#include "platform/win32/Paths.h"
#include "platform/win32/SystemTime.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace bn;
using bn::test::thrownText;

namespace {

constexpr const char* kSwitchKey = "Software\\QuorVAne\\Brannoc\\1.0\\Diagnostics";

class DiagnosticsLogTest : public test::CallContextTest {
protected:
    // The clock is replaced by a counter. The first read gives 133000000000000001 and each later
    // one is one higher, so the stamps in the log are predictable and clockReads tells how often a
    // call got as far as asking for the time.
    DiagnosticsLogTest()
    {
        win32::setSystemTimeSource([this] {
            ++clockReads;
            return 133000000000000000ull + clockReads;
        });
    }
    // The time source uses this object, so it has to be removed before the members go.
    ~DiagnosticsLogTest() override { win32::setSystemTimeSource({}); }

    std::filesystem::path logFile() const { return win32::nativePath("C:\\brannoc1_0.log"); }
    // Binary mode keeps the "\r\n" line ends as they were written. A missing file gives an empty
    // text.
    std::string logText() const
    {
        std::ifstream in(logFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    ComPtr<iCallContext> context{new tDefaultBaseCallContext};
    int clockReads = 0;
};

TEST_F(DiagnosticsLogTest, SwitchedOffNothingIsTouched)
{
    // The first call finds no switch at all and the second finds 0. The clock is untouched by
    // both, so the switch is checked before any line is put together.
    context->Log("start", 1, "a", "b", 2);
    putNumber(kSwitchKey, "LogMode", 0);
    context->Log("start", 1, "a", "b", 2);
    EXPECT_EQ(clockReads, 0);
    EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(DiagnosticsLogTest, ModeOneAppendsALinePerCall)
{
    putNumber(kSwitchKey, "LogMode", 1);
    // A null text leaves its field empty, so the tabs and the number of columns stay the same. The
    // wide call adds to the same file in the same form.
    context->Log("Installing", 3, "msiexec", nullptr, -1);
    context->LogW(u"Caf\u00e9", 0, u"", u"x", 0);
    EXPECT_EQ(logText(),
              "133000000000000001\tInstalling\t3\tmsiexec\t\t-1\r\n"
              "133000000000000002\tCaf\u00e9\t0\t\tx\t0\r\n");
    // In the user's own folder for drive C, readable by the user only.
    EXPECT_EQ(logFile().parent_path(), std::filesystem::path(win32::driveFolder('c')));
    struct stat info { };
    ASSERT_EQ(::stat(logFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DiagnosticsLogTest, ModeTwoWritesNoFileAndModeThreeWritesBoth)
{
    putNumber(kSwitchKey, "LogMode", 2);
    context->Log("debug only", 0, "", "", 0);
    // Mode 2 still takes a time stamp although no file appears. That is why the line written below
    // in mode 3 carries the stamp ending in 2.
    EXPECT_EQ(clockReads, 1);
    EXPECT_FALSE(std::filesystem::exists(logFile()));

    putNumber(kSwitchKey, "LogMode", 3);
    context->Log("both", 0, "", "", 0);
    EXPECT_EQ(logText(), "133000000000000002\tboth\t0\t\t\t0\r\n");
}

TEST_F(DiagnosticsLogTest, ASwitchOfAnotherTypeFailsTheCall)
{
    putText(kSwitchKey, "LogMode", "1");
    EXPECT_EQ(thrownText([&] { context->Log("x", 0, "", "", 0); }), "{540B1420-4292-11d2-BA15-6C876A000000}");
}

TEST_F(DiagnosticsLogTest, ALinkAtTheLogsPlaceIsNotFollowed)
{
    putNumber(kSwitchKey, "LogMode", 1);
    const std::filesystem::path target = dir() / "elsewhere.txt";
    std::ofstream(target) << "kept";
    // The log has not run yet, so its folder must be made here before the link can be placed in
    // it.
    std::filesystem::create_directories(logFile().parent_path());
    std::filesystem::create_symlink(target, logFile());
    context->Log("x", 0, "", "", 0); // skipped silently
    std::ifstream in(target);
    // One word is enough to notice a write: an appended line begins with its time stamp, which
    // would run straight on from "kept".
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "kept");
}

TEST_F(DiagnosticsLogTest, AForwardingContextLogsThroughTheThreadsContext)
{
    putNumber(kSwitchKey, "LogMode", 1);
    tCallContext forwarding;
    // The fixture's own context member plays no part in this call.
    forwarding.Log("forwarded", 5, "", "", 0);
    EXPECT_EQ(logText(), "133000000000000001\tforwarded\t5\t\t\t0\r\n");
}

} // namespace
