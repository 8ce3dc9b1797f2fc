/*
 * Checks the UTF-8 and UTF-16 conversions of NarrowToWide and WideToNarrow, and the CsConv buffers
 * whose contents follow the same rules. Round trips go through toWide and toNarrow, which call the
 * codec once to measure and once to fill. Failures are seen in two ways: the codec returns 0 and
 * sets the last error, while CsConv raises a text naming the refused step. RefusedConversions
 * makes chosen conversion calls fail, and because its effect reaches calls made elsewhere in the
 * thread of the test, the objects are kept in narrow scopes.
 */
#include "RefusedConversions.h"
#include "TestObjects.h"

#include "platform/win32/LastError.h"
#include "support/CsConv.h"
#include "support/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace bn;
using bn::test::thrownText;

namespace {

// Passing the size instead of -1 keeps embedded zeros and leaves the terminator out of the count.
// The second call must report the length that the first one measured.
std::u16string toWide(const std::string& narrow)
{
    const int n = NarrowToWide(narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    EXPECT_EQ(NarrowToWide(narrow.data(), static_cast<int>(narrow.size()), out.data(), n), n);
    return out;
}

// Mirrors toWide: n counts UTF-8 bytes here, so one U+20AC unit gives a string of 3.
std::string toNarrow(const std::u16string& wide)
{
    const int n = WideToNarrow(wide.data(), static_cast<int>(wide.size()), nullptr, 0);
    std::string out(static_cast<std::size_t>(n), '\0');
    EXPECT_EQ(WideToNarrow(wide.data(), static_cast<int>(wide.size()), out.data(), n), n);
    return out;
}

TEST(TextCodec, ConvertsEveryUtf8LengthBothWays)
{
    struct Case {
        std::string narrow;
        std::u16string wide;
    };
    const Case cases[] = {
        {"plain ASCII", u"plain ASCII"},     {"\xC3\xA9", u"\u00E9"}, // 2 bytes
        {"\xE2\x82\xAC", u"\u20AC"}, // 3 bytes
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // 4 bytes: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"}, {std::string("a\0b", 3), std::u16string(u"a\0b", 3)}, // embedded zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toWide(c.narrow), c.wide);
        EXPECT_EQ(toNarrow(c.wide), c.narrow);
    }
}

TEST(TextCodec, InvalidInputBecomesReplacementCharacters)
{
    struct Case {
        std::string narrow;
        std::u16string wide;
    };
    // The number of replacements depends on how far a sequence was valid. E2 82 is a good start,
    // so it becomes one U+FFFD before the x, but 80 may not follow E0, so each of the three bytes
    // of E0 80 AF gets its own.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"}, // never valid
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"}, // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82"
         "x",
         u"\uFFFDx"}, // truncated sequence
        {"\xF0\x9F\x98", u"\uFFFD"}, // truncated at the end
        {"\x80", u"\uFFFD"}, // lone continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(toWide(c.narrow), c.wide) << c.narrow;

    // EF BF BD is U+FFFD in UTF-8, so each unpaired surrogate costs three bytes in the result.
    EXPECT_EQ(toNarrow(u"x\xD800y"), "x\xEF\xBF\xBDy"); // lone high surrogate
    EXPECT_EQ(toNarrow(u"\xDC00"), "\xEF\xBF\xBD"); // lone low surrogate
    EXPECT_EQ(toNarrow(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // reversed pair
}

TEST(TextCodec, KeepsTheSystemCallContract)
{
    EXPECT_EQ(NarrowToWide("abc", -1, nullptr, 0), 4); // the terminator counts
    char16_t small[2];
    // Cleared first, so that the code read below must come from the refused call and not from an
    // earlier one.
    win32::SetLastError(0);
    EXPECT_EQ(NarrowToWide("abc", -1, small, 2), 0);
    EXPECT_EQ(win32::GetLastError(), static_cast<win32::DWORD>(win32::error::INSUFFICIENT_BUFFER));
    // A length of 0 is an error for the codec, not an empty string.
    EXPECT_EQ(NarrowToWide("abc", 0, nullptr, 0), 0);
    EXPECT_EQ(win32::GetLastError(), static_cast<win32::DWORD>(win32::error::INVALID_PARAMETER));
    EXPECT_EQ(WideToNarrow(nullptr, -1, nullptr, 0), 0);
    // Four bytes for the surrogate pair plus one for the terminator.
    EXPECT_EQ(WideToNarrow(u"\U0001F600", -1, nullptr, 0), 5);
}

TEST(CsConv, LengthRulesAndCopies)
{
    CsConv<char16_t> abc("abc");
    EXPECT_EQ(abc.GetLength(), 3u);
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    // Three characters and a terminator need room for 4. The refusal comes before anything is
    // written, as the untouched first unit shows.
    EXPECT_EQ(thrownText([&] { abc.CopyToZ(buffer, 3); }), "{E8560542-675A-11d2-A71B-B23820524153}");
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(abc.CopyToZ(buffer, 4), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(thrownText([&] { abc.CopyToZ(buffer, 0); }), "{E8560542-675A-11d2-A71B-B23820524153}");

    // The codec refuses a length of 0, yet here a zero count must give an empty string without
    // raising.
    CsConv<char> none(u"ignored", 0);
    EXPECT_EQ(none.GetLength(), 0u);
    EXPECT_STREQ(none.Get(), "");

    // The count is in source units and GetLength in target units: one UTF-16 unit goes in, two
    // bytes come out.
    CsConv<char> counted(u"\u00E9x", 1);
    EXPECT_EQ(counted.GetLength(), 2u);
    EXPECT_STREQ(counted.Get(), "\xC3\xA9");

    CsConv<char> terminated(u"\u00E9x");
    EXPECT_EQ(terminated.GetLength(), 3u);

    CsConv<char16_t> zeros("a\0b", 3);
    EXPECT_EQ(zeros.GetLength(), 3u);
    EXPECT_EQ(std::u16string(zeros.Get(), 3), std::u16string(u"a\0b", 3));
}

TEST(CsConv, RefusedConversionsRaiseTheirStepText)
{
    EXPECT_EQ(thrownText([] { CsConv<char16_t> c(nullptr); }), "{32E097E1-8E24-4104-868A-D16CEB7C7B6D}");
    EXPECT_EQ(thrownText([] { CsConv<char> c(static_cast<const char16_t*>(nullptr)); }),
              "{6643B18E-CF11-49D5-8662-BD272A9CF8F1}");
    // Neither count fits in a signed int. As an int, 0xFFFFFFFF would be -1, which the codec takes
    // to mean zero-terminated text.
    EXPECT_EQ(thrownText([] { CsConv<char> c(u"x", 0x80000000u); }), "{38ADDD36-482F-4A08-8585-C086C1569B9E}");
    EXPECT_EQ(thrownText([] { CsConv<char16_t> c("x", 0xFFFFFFFFu); }), "{8121E5E9-1F8D-4044-8686-8732124D725B}");

    // The measuring call succeeds, the converting call is refused.
    struct Case {
        void (*convert)();
        const char* text;
    };
    const Case cases[] = {
        {[] { CsConv<char> c(u"abc"); }, "{B78FF11B-BA8A-4988-8E67-C4B82147AA7C}"},
        {[] { CsConv<char> c(u"abc", 3); }, "{6AF05853-710A-4166-9E70-F3643D6D1ED1}"},
        {[] { CsConv<char16_t> c("abc"); }, "{65EDAD98-9AEB-4430-9EE4-D87F20F8E451}"},
        {[] { CsConv<char16_t> c("abc", 3); }, "{1693D26A-1337-4C85-A594-B575404C819B}"},
    };
    test::RefusedConversions conversions;
    for (const Case& c : cases) {
        // Armed again for each case, since a refusal is used up by the call it hits.
        conversions.refuse(1, 1);
        EXPECT_EQ(thrownText(c.convert), c.text);
    }
}

TEST(TextCodec, GateRefusesOnlyWhileItIsCurrent)
{
    char16_t wide[4] = {};
    {
        test::RefusedConversions outer;
        {
            test::RefusedConversions inner;
            inner.refuse(1);
            win32::SetLastError(0);
            EXPECT_EQ(NarrowToWide("ab", 2, wide, 4), 0);
            EXPECT_EQ(win32::GetLastError(), static_cast<win32::DWORD>(win32::error::INVALID_PARAMETER));
            EXPECT_EQ(NarrowToWide("ab", 2, wide, 4), 2); // refused once only
            // Arming the outer gate while the inner one is current has no effect until the inner
            // scope ends.
            outer.refuse(1);
        }
        EXPECT_EQ(WideToNarrow(u"ab", 2, nullptr, 0), 0); // the outer gate is current again
    }
    // With both gates gone, the same call measures normally.
    EXPECT_EQ(WideToNarrow(u"ab", 2, nullptr, 0), 2);
}

} // namespace
