/*
 * Compares the FILETIME clock with time(), then checks how an injected count is split into its two
 * words.
 */
#include "platform/win32/SystemTime.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace win32;

TEST(SystemTimeTest, CountsFromSixteenHundredAndOne)
{
    FILETIME now{};
    const auto before = static_cast<uint64_t>(std::time(nullptr));
    GetSystemTimeAsFileTime(&now);
    const auto after = static_cast<uint64_t>(std::time(nullptr));
    const uint64_t count = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100-nanosecond steps, 10,000,000 to the second; 11,644,473,600 seconds lie
    // between 1601 and 1970.
    const uint64_t unixSeconds = count / 10000000ull - 11644473600ull;
    EXPECT_GE(unixSeconds, before);
    EXPECT_LE(unixSeconds, after);
}

TEST(SystemTimeTest, AnInjectedClockIsSplitIntoTheTwoWords)
{
    setSystemTimeSource([] { return 0x0123456789ABCDEFull; });
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    EXPECT_EQ(now.dwHighDateTime, 0x01234567u);
    EXPECT_EQ(now.dwLowDateTime, 0x89ABCDEFu);
    setSystemTimeSource({});
}
