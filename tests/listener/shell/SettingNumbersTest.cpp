/*
 * Checks how setting text becomes a number: one table of texts goes through settingToLong, another
 * through settingToByte, each text paired with the value or the error number expected. Error 0
 * means nothing was raised; 6 goes with whole numbers outside the type's range, 13 with text that
 * is not a whole number, blank text included.
 */
#include "listener/shell/SettingNumbers.h"

#include "tests/fixtures/qt/RaisedError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using listener::settingToByte;
using listener::settingToLong;
using quorvane::test::errorOf;

TEST(SettingNumbersTest, LongsTakeBlanksASignAndDigitsOnly)
{
    const struct {
        const char* text;
        int32_t value; // meaningful when error is 0
        int error;
    } cases[] = {
        {"2", 2, 0},
        {"-1", -1, 0},
        {" +3 ", 3, 0},
        {"0", 0, 0},
        {"2147483647", std::numeric_limits<int32_t>::max(), 0},
        {"-2147483648", std::numeric_limits<int32_t>::min(), 0},
        {"2147483648", 0, 6},
        {"99999999999999999999", 0, 6},
        {"", 0, 13},
        {"   ", 0, 13},
        {"-", 0, 13},
        {"&H10", 0, 13},
        {"1.5", 0, 13},
        {"1e3", 0, 13},
        {"two", 0, 13},
        {"2 3", 0, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 0;
        EXPECT_EQ(errorOf([&] { value = settingToLong(QString::fromUtf8(c.text)); }), c.error);
        // When the conversion raises, the assignment inside the lambda never happens, so value
        // still holds its starting 0 and says nothing.
        if (c.error == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(SettingNumbersTest, BytesRunFromZeroTo255)
{
    const struct {
        const char* text;
        int value;
        int error;
    } cases[] = {{"0", 0, 0},   {"1", 1, 0},  {"255", 255, 0}, {" 1 ", 1, 0},
                 {"256", 0, 6}, {"-1", 0, 6}, {"", 0, 13},     {"yes", 0, 13}};
    // "-1" reads as a number but lies below zero, so it gives 6 like "256", not 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t value = 0;
        EXPECT_EQ(errorOf([&] { value = settingToByte(QString::fromUtf8(c.text)); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
}

} // namespace
