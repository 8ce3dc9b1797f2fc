/*
 * Checks the string classes behind iVirtStr, both the heap strings from CreateVirtStr and the
 * stack strings that wrap a caller's text. A string starts with one form, narrow or wide, and
 * makes the other when it is asked for, so several tests depend on the order of calls. Copies,
 * comparisons and conversions are tried in the raising form and in the Com form, which reports by
 * result code, null or an empty pointer. Refused conversions are forced with RefusedConversions to
 * show that a string stays usable afterwards.
 */
#include "RefusedConversions.h"
#include "TestObjects.h"

#include "support/CreateVirtStr.h"
#include "support/tStackVirtStr.h"
#include "support/tVirtStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace bn;
using bn::test::refCount;
using bn::test::thrownText;

namespace {

// Raised when a copy does not fit, by the narrow and wide copies alike.
const std::string kOverflow = "{A67206D2-6746-11d2-A71B-B23820524153}";

TEST(VirtStrCopy, WholeCopiesAtTheirCapacityBoundaries)
{
    ValidRetPtr<iVirtStr> abc = CreateVirtStr("abc");
    ValidRetPtr<iVirtStr> empty = CreateVirtStr("");
    char buffer[8];

    // The filler makes it visible which characters a copy has written and which it left alone.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(abc->CopyNarrow(buffer, 3), 3u); // capacity = length: no terminator
    EXPECT_EQ(std::string(buffer, 4), "abc#");
    EXPECT_EQ(thrownText([&] { abc->CopyNarrow(buffer, 2); }), kOverflow);

    EXPECT_EQ(abc->CopyNarrowZ(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(thrownText([&] { abc->CopyNarrowZ(buffer, 3); }), kOverflow);
    EXPECT_EQ(thrownText([&] { abc->CopyNarrowZ(buffer, 1); }), kOverflow);
    // A capacity of 0 has a text of its own, different for narrow and wide, because not even the
    // terminator has room.
    EXPECT_EQ(thrownText([&] { abc->CopyNarrowZ(buffer, 0); }), "{3F82F712-673F-11d2-A71B-B23820524153}");

    // An empty string still writes its terminator; the marker would survive if it did not.
    buffer[0] = '#';
    EXPECT_EQ(empty->CopyNarrowZ(buffer, 1), 0u);
    EXPECT_EQ(buffer[0], 0);

    char16_t wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(abc->CopyWide(wide, 3), 3u);
    EXPECT_EQ(std::u16string(wide, 4), u"abc#");
    EXPECT_EQ(thrownText([&] { abc->CopyWideZ(wide, 3); }), kOverflow);
    EXPECT_EQ(thrownText([&] { abc->CopyWideZ(wide, 0); }), "{77A993E2-673F-11d2-A71B-B23820524153}");
}

TEST(VirtStrCopy, PieceCopies)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr("abcde");
    struct Case {
        uint32_t start;
        uint32_t count;
        const char* expected;
    };
    // A count past the end is cut: from 2, a count of 10 copies the 3 characters cde. A start at
    // or beyond the length of 5 copies nothing and does not raise.
    for (const Case& c : {Case{2, kToEnd, "cde"}, Case{2, 10, "cde"}, Case{2, 1, "c"}, Case{5, kToEnd, ""},
                          Case{9, 1, ""}, Case{0, 0, ""}}) {
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        // No capacity is passed, so the caller must provide room for the piece and its terminator.
        const uint32_t copied = s->CopyNarrowPartZ(buffer, c.start, c.count);
        EXPECT_EQ(copied, std::strlen(c.expected));
        EXPECT_STREQ(buffer, c.expected) << c.start << "," << c.count;

        char16_t wide[8];
        EXPECT_EQ(s->CopyWidePart(wide, c.start, c.count), copied);
    }
    char16_t wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(s->CopyWidePartZ(wide, 0, 2), 2u);
    // The terminator lands at index 2 and the fourth unit keeps its filler, so nothing is written
    // past the piece.
    EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"ab\0#", 4));
}

TEST(VirtStrChars, IndexPastTheEndRaisesItsSiteText)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr("ab");
    EXPECT_EQ(s->GetNarrowChar(1), 'b');
    EXPECT_EQ(s->GetWideChar(0), u'a');
    // Index 2 equals the length, so the terminator cannot be read this way.
    EXPECT_EQ(thrownText([&] { s->GetNarrowChar(2); }), "{A705FD02-6744-11d2-A71B-B23820524153}");
    EXPECT_EQ(thrownText([&] { s->GetWideChar(2); }), "{B6155312-6744-11d2-A71B-B23820524153}");

    // On failure the Com form must leave the output as it was.
    char c = '#';
    EXPECT_EQ(s->ComGetNarrowChar(2, &c), win32::E_FAIL);
    EXPECT_EQ(c, '#');
    EXPECT_EQ(s->ComGetNarrowChar(0, &c), win32::S_OK);
    EXPECT_EQ(c, 'a');
}

TEST(VirtStrCompare, CaseAndCountedAgainstZeroTerminated)
{
    tStackVirtStr abc("abc");
    EXPECT_TRUE(abc.EqualsNarrowNoCase("ABC"));
    EXPECT_FALSE(abc.EqualsNarrow("ABC"));
    EXPECT_EQ(abc.ComEqualsNarrowNoCase("ABC"), win32::S_OK);
    // S_FALSE is itself a success code, so callers must compare with S_OK to learn whether the
    // strings are equal.
    EXPECT_EQ(abc.ComEqualsNarrow("ABC"), win32::S_FALSE);
    EXPECT_TRUE(abc.EqualsWideNoCase(u"aBc"));
    EXPECT_FALSE(abc.EqualsWide(u"aBc"));

    // Counted forms compare the lengths first, then only that many characters.
    tStackVirtStr a("a");
    tStackVirtStr ab("ab");
    // The length 1 matches the count 1 and the b is never reached. In the next check the length 2
    // differs from the count, so equal text does not help.
    EXPECT_TRUE(a.EqualsNarrow("ab", 1));
    EXPECT_FALSE(ab.EqualsNarrow("ab", 1));
    EXPECT_EQ(ab.ComEqualsWide(u"ab", 2), win32::S_OK);

    // Case folding is ASCII only, as in the C locale.
    tStackVirtStr accented("\xC3\xA9"); // é
    // The two letters differ only in their second byte, A9 against 89, and neither byte is folded.
    EXPECT_FALSE(accented.EqualsNarrowNoCase("\xC3\x89")); // É
}

TEST(VirtStrCompare, EmbeddedZeroEndsTheComparison)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr("a\0b", 3);
    EXPECT_EQ(s->GetNarrowLength(), 3u);
    EXPECT_TRUE(s->EqualsNarrow("a\0c", 3)); // strncmp stops at the zero
    EXPECT_FALSE(s->EqualsNarrow("a")); // lengths differ
    EXPECT_EQ(s->GetWideLength(), 1u); // the converted form is measured to its first zero
    // The explicit count from creation stays, even though the wide form has just been measured as
    // 1.
    EXPECT_EQ(s->GetLength(), 3u);
}

TEST(VirtStrCompare, OtherStringsCompareTheirWideForms)
{
    // Compares a stack string with narrow text against heap strings with wide text, so neither the
    // class nor the starting form may matter.
    tStackVirtStr stack("Abc");
    ValidRetPtr<iVirtStr> wide = CreateVirtStr(u"aBC");
    ValidRetPtr<iVirtStr> same = CreateVirtStr(u"Abc");
    EXPECT_TRUE(stack.Equals(same.Get()));
    EXPECT_FALSE(stack.Equals(wide.Get()));
    EXPECT_TRUE(stack.EqualsNoCase(wide.Get()));
    ValidRetPtr<iVirtStr> longer = CreateVirtStr("Abcd");
    EXPECT_FALSE(stack.EqualsNoCase(longer.Get()));
}

TEST(VirtStrNull, NullAndEmptyStrings)
{
    // A null string counts as empty, but an empty one is not null. Only the OrNull calls show the
    // difference to a reader of the text; the others give a terminated empty string.
    tStackVirtStr null(nullptr);
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(null.IsEmpty());
    EXPECT_EQ(null.GetLength(), 0u);
    EXPECT_EQ(null.GetNarrowLength(), 0u);
    EXPECT_EQ(null.GetWideLength(), 0u);
    EXPECT_EQ(null.GetNarrowOrNull(), nullptr);
    EXPECT_EQ(null.GetWideOrNull(), nullptr);
    EXPECT_STREQ(null.GetNarrow(), "");
    EXPECT_EQ(null.GetWide()[0], 0);
    EXPECT_TRUE(null.EqualsNarrow(""));
    // Asked again because the calls above must not have turned the null string into an empty one.
    EXPECT_TRUE(null.IsNull());

    tStackVirtStr empty("");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_NE(empty.GetNarrowOrNull(), nullptr);

    // The cast selects the narrow overload; a bare nullptr would fit the wide one equally well.
    ValidRetPtr<iVirtStr> heapNull = CreateVirtStr(static_cast<const char*>(nullptr));
    EXPECT_TRUE(heapNull->IsNull());
    EXPECT_EQ(heapNull->GetNarrowRaw(), nullptr);
    EXPECT_STREQ(heapNull->GetNarrow(), "");
}

TEST(VirtStrClone, ClonesHoldBothFormsAndAreNeverNull)
{
    tStackVirtStr null(nullptr);
    tStackVirtStr text("clone me");
    ValidRetPtr<iVirtStr> empty = CreateVirtStr(u"");
    // Covers a null, a filled and an empty source, from both classes.
    for (iVirtStr* source : {null.AsVirtStr(), text.AsVirtStr(), empty.Get()}) {
        ValidRetPtr<iVirtStr> clone = source->Clone();
        EXPECT_EQ(clone->GetImplCode(), 47);
        // Cloning a null string gives an empty one, which still compares equal to its source.
        EXPECT_FALSE(clone->IsNull());
        EXPECT_EQ(clone->IsEmpty(), source->GetNarrowLength() == 0);
        EXPECT_TRUE(clone->Equals(source));
        // The returned pointer is the only owner of the clone.
        EXPECT_EQ(refCount(clone.Get()), 1u);
    }
    RetPtr<iVirtStr> comClone = text.ComClone();
    // ComClone reports failure with an empty pointer, so the test must stop here before using it.
    ASSERT_FALSE(comClone.IsEmpty());
    EXPECT_TRUE(comClone->EqualsNarrow("clone me"));
}

TEST(StackVirtStr, LengthUnitsDependOnWhatWasAskedFirst)
{
    // GetLength keeps the unit of the first count: 5 if bytes were counted first, 4 if the wide
    // length was asked first.
    const char* text = "caf\xC3\xA9"; // café: 5 bytes, 4 UTF-16 units
    tStackVirtStr narrowFirst(text);
    EXPECT_EQ(narrowFirst.GetLength(), 5u);
    narrowFirst.GetWide();
    EXPECT_EQ(narrowFirst.GetLength(), 5u); // counted once

    tStackVirtStr wideFirst(text);
    EXPECT_EQ(wideFirst.GetWideLength(), 4u);
    EXPECT_EQ(wideFirst.GetLength(), 4u);
    EXPECT_EQ(wideFirst.GetNarrowLength(), 5u);
    EXPECT_EQ(std::u16string(wideFirst.GetWide()), u"caf\u00E9");
    // Compares addresses, not characters. The string points into the caller's text, which
    // therefore has to outlive it.
    EXPECT_EQ(wideFirst.GetNarrow(), text); // borrowed, not copied
}

TEST(VirtStr, EmptyWideStringMakesItsNarrowFormOnDemand)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr(u"");
    EXPECT_EQ(s->GetNarrowRaw(), nullptr);
    // At first a shared empty text is returned. After the length has been asked the string has a
    // narrow form of its own, so the address from GetNarrow changes.
    EXPECT_EQ(s->GetNarrow(), EmptyNarrowText());
    EXPECT_EQ(s->GetNarrowLength(), 0u);
    ASSERT_NE(s->GetNarrowRaw(), nullptr);
    EXPECT_NE(s->GetNarrowRaw(), EmptyNarrowText());
    EXPECT_EQ(s->GetNarrow(), s->GetNarrowRaw());
    EXPECT_STREQ(s->GetNarrow(), "");
}

TEST(VirtStr, ConvertsBetweenTheForms)
{
    ValidRetPtr<iVirtStr> fromWide = CreateVirtStr(u"A");
    EXPECT_EQ(fromWide->GetLength(), 1u);
    EXPECT_EQ(fromWide->GetNarrowLength(), 1u);
    EXPECT_EQ(fromWide->GetImplCode(), 0);

    ValidRetPtr<iVirtStr> euro = CreateVirtStr(u"\u20AC\U0001F600"); // 3 + 4 bytes, 1 + 2 units
    // A string created from wide text reports its length in UTF-16 units, not bytes.
    EXPECT_EQ(euro->GetLength(), 3u);
    EXPECT_EQ(euro->GetNarrowLength(), 7u);
    EXPECT_STREQ(euro->GetNarrow(), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Converting to narrow and back must give the same text, surrogate pair included.
    EXPECT_TRUE(CreateVirtStr(euro->GetNarrow())->Equals(euro.Get()));
    EXPECT_TRUE(CreateNarrowVirtStr("ab", 2)->EqualsNarrow("ab"));
}

TEST(VirtStr, RefusedConversionLeavesNoFormAndCanBeAskedAgain)
{
    test::RefusedConversions conversions;
    ValidRetPtr<iVirtStr> s = CreateVirtStr("abc");
    // Refuses just the next conversion call, so the repeated request below can succeed.
    conversions.refuse(1);
    EXPECT_EQ(thrownText([&] { s->GetWide(); }), "{8121E5E9-1F8D-4044-8686-8732124D725B}");
    EXPECT_EQ(std::u16string(s->GetWide()), u"abc");

    ValidRetPtr<iVirtStr> wide = CreateVirtStr(u"xyz");
    conversions.refuse(1);
    // The Com form turns the raised text into a null pointer.
    EXPECT_EQ(wide->ComGetNarrow(), nullptr);
    conversions.refuse(1);
    EXPECT_EQ(wide->ComEqualsNarrow("xyz"), win32::E_FAIL);
    conversions.refuse(1);
    EXPECT_TRUE(wide->ComClone().IsEmpty());
    // After three refused requests the string still converts and compares correctly, so no failure
    // was stored in it.
    EXPECT_EQ(wide->ComEqualsNarrow("xyz"), win32::S_OK);

    tStackVirtStr stack("abc");
    conversions.refuse(1);
    // Only checks that something is raised, whichever text it carries.
    EXPECT_FALSE(thrownText([&] { stack.GetWideLength(); }).empty());
    EXPECT_EQ(stack.GetWideLength(), 3u);
}

TEST(VirtStr, ExceptionFreeCopiesReportThroughTheirResult)
{
    ValidRetPtr<iVirtStr> s = CreateVirtStr("abc");
    char buffer[4];
    // The marker shows that a failed copy leaves the count unwritten.
    uint32_t copied = 99;
    EXPECT_EQ(s->ComCopyNarrowZ(buffer, 3, &copied), win32::E_FAIL);
    EXPECT_EQ(copied, 99u);
    EXPECT_EQ(s->ComCopyNarrowZ(buffer, 4, &copied), win32::S_OK);
    EXPECT_EQ(copied, 3u);
    // Copies bc from index 1. As no capacity is given, the buffer must be large enough for the
    // rest of the string.
    EXPECT_EQ(s->ComCopyNarrowPart(buffer, 1, kToEnd), win32::S_OK);
    EXPECT_EQ(s->ComGetLength(0), 3u);
}

} // namespace
