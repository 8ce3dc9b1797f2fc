/*
 * Checks the conversion between win32 class ids and their registry text, which is stricter than
 * com::Guid because braces are required.
 */
#include "platform/com/GuidText.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GuidTextTest, RegistryFormRoundTripsInUpperCase)
{
    const auto guid = com::guidFromText(QStringLiteral("{b17d3ab2-6748-11d2-a71b-b23820524153}"));
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->Data1, 0xB17D3AB2u);
    EXPECT_EQ(guid->Data4[7], 0x53u);
    EXPECT_EQ(com::guidText(*guid), QStringLiteral("{B17D3AB2-6748-11D2-A71B-B23820524153}"));
    // A predefined id checks writing independently of the reader.
    EXPECT_EQ(com::guidText(win32::IID_IUnknown), QStringLiteral("{00000000-0000-0000-C000-000000000046}"));
}

TEST(GuidTextTest, OnlyTheRegistryFormReads)
{
    // The last text differs from a valid one only by its trailing space.
    for (const char* text : {"", "B17D3AB2-6748-11D2-A71B-B23820524153", "{B17D3AB2-6748-11D2-A71B-B2382052415}",
                             "{B17D3AB2-6748-11D2-A71B-B23820524153} "})
        EXPECT_FALSE(com::guidFromText(QString::fromUtf8(text))) << text;
}

} // namespace
