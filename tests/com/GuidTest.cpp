/*
 * Checks how com::Guid reads text into its fields and writes it back, and which texts it refuses.
 */
#include "platform/com/Guid.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

namespace {

using com::Guid;

TEST(GuidTest, TextFormRoundTripsInUpperCase)
{
    const auto guid = Guid::fromString(QStringLiteral("{b17d3ab2-6748-11d2-a71b-b23820524153}"));
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->data1, 0xB17D3AB2u);
    EXPECT_EQ(guid->data2, 0x6748u);
    EXPECT_EQ(guid->data3, 0x11D2u);
    // The last 16 digits fill data4 in the order they are written: A7 comes first and 53 last.
    EXPECT_EQ(guid->data4[0], 0xA7u);
    EXPECT_EQ(guid->data4[7], 0x53u);
    EXPECT_EQ(guid->toString(), QStringLiteral("{B17D3AB2-6748-11D2-A71B-B23820524153}"));
    // Braces may be left out on reading, but toString writes them.
    EXPECT_EQ(Guid::fromString(QStringLiteral("B17D3AB2-6748-11D2-A71B-B23820524153")), guid);
    EXPECT_EQ(Guid{}.toString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_TRUE(Guid{}.isNull());
}

TEST(GuidTest, OtherTextIsNoGuid)
{
    // A refused text gives an empty optional, not an error. The last entry is a valid id behind a
    // space, which shows that surrounding space is not trimmed.
    for (const char* text : {"", "{}", "{B17D3AB2-6748-11D2-A71B-B2382052415}",   // 31 digits
                             "{B17D3AB2-6748-11D2-A71B-B238205241533}",            // 33 digits
                             "{B17D3AB2-6748-11D2-A71B-B2382052415G}",             // not hexadecimal
                             "{B17D3AB2-674811D2-A71B-B23820524153-}",             // hyphen misplaced
                             "{B17D3AB2-6748-11D2-A71B-B23820524153",              // brace not closed
                             " {B17D3AB2-6748-11D2-A71B-B23820524153}"})
        EXPECT_FALSE(Guid::fromString(QString::fromUtf8(text))) << text;
}

} // namespace
