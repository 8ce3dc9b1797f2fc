/*
 * Drives the buffer-based calls for environment variables and checks the returned lengths, the
 * buffer's content and the last error after a failure.
 */
#include "platform/win32/EnvironmentVariables.h"
#include "platform/win32/LastError.h"

#include "tests/fixtures/IsolatedTest.h"

#include <string>

using namespace win32;

class EnvironmentVariablesTest : public quorvane::test::IsolatedTest { };

TEST_F(EnvironmentVariablesTest, ReadsIntoABufferOfTheCallersSize)
{
    quorvane::test::ScopedEnv variable("QV_SLOT", "1a,{x}");
    char buffer[16] = "untouched";
    // Success returns the length without the terminator, 6 here; a buffer that is too small gets
    // the size with it, 7 below.
    EXPECT_EQ(GetEnvironmentVariableA("QV_SLOT", buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "1a,{x}");

    // Too small by the terminator: the size needed comes back and the buffer is left alone.
    char small[6] = "xxxxx";
    EXPECT_EQ(GetEnvironmentVariableA("QV_SLOT", small, sizeof small), 7u);
    EXPECT_STREQ(small, "xxxxx");

    EXPECT_EQ(GetEnvironmentVariableA("QV_NOT_SET", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), DWORD(error::ENVVAR_NOT_FOUND));
}

TEST_F(EnvironmentVariablesTest, SetsAndRemoves)
{
    quorvane::test::ScopedEnv variable("QV_SET", "old");
    ASSERT_TRUE(SetEnvironmentVariableA("QV_SET", "new"));
    char buffer[8];
    EXPECT_EQ(GetEnvironmentVariableA("QV_SET", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "new");
    // A null value removes the variable, so the next read returns 0.
    ASSERT_TRUE(SetEnvironmentVariableA("QV_SET", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("QV_SET", buffer, sizeof buffer), 0u);

    // Cleared so that the code checked below must come from the refused call and not from the
    // failed read above.
    SetLastError(0);
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
    EXPECT_EQ(GetLastError(), DWORD(error::INVALID_PARAMETER));
}
