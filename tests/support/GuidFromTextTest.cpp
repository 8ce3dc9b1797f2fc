/*
 * Checks that GuidFromText collects hex digits from text in any notation, reports whether there
 * were enough, and that GUID comparison notices a single changed bit.
 */
#include "support/GuidFromText.h"

#include <gtest/gtest.h>

namespace {

const bn::GUID kStringId = {0xB17D3AB2, 0x6748, 0x11D2, {0xA7, 0x1B, 0xB2, 0x38, 0x20, 0x52, 0x41, 0x53}};

TEST(GuidFromText, SkipsEveryCharacterThatIsNotAHexDigit)
{
    // The last text goes on with letters that are hex digits too, as in "and", so reading must
    // stop after the 32nd digit.
    for (const char* text :
         {"B17D3AB2-6748-11d2-A71B-B23820524153", "{B17D3AB2-6748-11D2-A71B-B23820524153}",
          "b17d3ab2674811d2a71bb23820524153", "x B17D3AB2 6748 11d2 A71B B238 2052 4153 and more text"}) {
        bn::GUID guid = win32::GUID_NULL;
        EXPECT_TRUE(bn::GuidFromText(text, guid)) << text;
        EXPECT_EQ(guid, kStringId) << text;
    }
}

TEST(GuidFromText, ShortTextAnswersFalseAndKeepsTheFieldsRead)
{
    bn::GUID guid = win32::GUID_NULL;
    // 30 digits: the last byte of Data4 misses one digit.
    EXPECT_FALSE(bn::GuidFromText("B17D3AB2-6748-11d2-A71B-B238205241", guid));
    EXPECT_EQ(guid.Data1, 0xB17D3AB2u);
    EXPECT_EQ(guid.Data2, 0x6748u);
    EXPECT_EQ(guid.Data3, 0x11D2u);
    EXPECT_EQ(guid.Data4[6], 0x41u);
    EXPECT_EQ(guid.Data4[7], 0u);

    bn::GUID untouched = win32::GUID_NULL;
    // Seven digits are one short of the eight that Data1 needs, so not even the first field is
    // stored.
    EXPECT_FALSE(bn::GuidFromText("B17D3AB", untouched));
    EXPECT_EQ(untouched, win32::GUID_NULL);
}

TEST(GuidEquality, ComparesEveryWord)
{
    bn::GUID other = kStringId;
    EXPECT_EQ(other, kStringId);
    other.Data4[7] ^= 1;
    EXPECT_FALSE(other == kStringId);
}

} // namespace
