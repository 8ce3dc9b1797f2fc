// ExpandEnvironmentStringsA, GetTempPathA and GetLocalTime.
#include "platform/win32/EnvironmentStrings.h"
#include "platform/win32/LocalTime.h"
#include "platform/win32/TempFolder.h"
#include "platform/win32/TempPath.h"

#include "tests/fixtures/IsolatedTest.h"

#include <cstring>

namespace {

using namespace win32;
using quorvane::test::ScopedEnv;

class SmallStandInsTest : public quorvane::test::IsolatedTest { };

TEST_F(SmallStandInsTest, ExpandEnvironmentStringsCountsTheTerminatorAndNeverOverruns)
{
    ScopedEnv region("REGION", "North");
    char buffer[16];
    // "North\x" has 7 characters, and the terminator makes 8.
    EXPECT_EQ(ExpandEnvironmentStringsA("%REGION%\\x", buffer, sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "North\\x");
    // An unknown variable stays as written: 23 characters plus the terminator give 24. That is
    // more than the buffer's 16, so the answer is the size needed.
    EXPECT_EQ(ExpandEnvironmentStringsA("%NO_SUCH_VARIABLE_HERE%", buffer, sizeof buffer), 24u);
    std::memset(buffer, '#', sizeof buffer);
    // Three times "North" is 15 characters, 16 with the terminator, so a room of 15 is one short.
    // The first byte must keep its '#'.
    EXPECT_EQ(ExpandEnvironmentStringsA("%REGION%%REGION%%REGION%", buffer, 15), 16u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(ExpandEnvironmentStringsA(nullptr, buffer, sizeof buffer), 0u);
}

TEST_F(SmallStandInsTest, TheTempPathIsThePrivateFolderEndingInABackslash)
{
    const std::string expected = tempFolder() + "\\";
    char buffer[512];
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    char small[4] = "abc";
    // When the room is too small the answer counts the terminator, unlike the length answered on
    // success, and the buffer keeps its old text.
    EXPECT_EQ(GetTempPathA(sizeof small, small), expected.size() + 1);
    EXPECT_STREQ(small, "abc");
}

TEST_F(SmallStandInsTest, TheLocalClockCanBeReplacedPerThread)
{
    // The weekday stands third, before the day, so 3 is the weekday and 16 the day of the month.
    const SYSTEMTIME fixed{2026, 12, 3, 16, 9, 5, 3, 0};
    setLocalTimeSource([fixed] { return fixed; });
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wDay, 16);
    EXPECT_EQ(now.wSecond, 3);
    // An empty source brings back the real clock, and also keeps the fixed time from reaching
    // later tests on this thread.
    setLocalTimeSource({});
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_TRUE(now.wMonth >= 1 && now.wMonth <= 12);
}

} // namespace
