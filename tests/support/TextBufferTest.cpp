// The narrow text buffer: its starting text is the default an operation may replace.
#include "TestObjects.h"

#include "support/tStackTextBuf.h"

#include <gtest/gtest.h>

#include <string>

using namespace bn;
using bn::test::thrownText;

namespace {

TEST(TextBuffer, StartingTextStaysUntilReplaced)
{
    tStackTextBuf<char> buffer("NOTFOUND");
    iFillTextBufWithDefault<char>* face = &buffer;
    EXPECT_STREQ(face->GetText(), "NOTFOUND");

    face->SetText("C:\\Program Files\\Quorvane");
    EXPECT_STREQ(face->GetText(), "C:\\Program Files\\Quorvane");
    // Counts characters without the terminator: 3 for the drive part, 13 for the first folder, 1
    // for the separator and 8 for the last name.
    EXPECT_EQ(buffer.GetLength(), 25u);

    // With a length given, just the first 3 of the 6 characters are taken, and the stored text is
    // still terminated.
    face->SetText("abcdef", 3);
    EXPECT_STREQ(buffer.GetStoredText(), "abc");
    EXPECT_EQ(buffer.GetLength(), 3u);

    // An empty text counts as a replacement and does not bring the starting text back.
    face->SetText("");
    EXPECT_STREQ(face->GetText(), "");
    EXPECT_EQ(buffer.GetLength(), 0u);

    // A null start is treated as an empty text.
    tStackTextBuf<char> fromNull(nullptr);
    EXPECT_STREQ(fromNull.GetText(), "");
}

TEST(TextBuffer, SettingItsOwnTextAgain)
{
    tStackTextBuf<char> buffer("same text");
    // The source lies in the buffer's own storage, so clearing or freeing that before the copy
    // would lose the text.
    buffer.SetText(buffer.GetText(), 4);
    EXPECT_STREQ(buffer.GetText(), "same");
}

TEST(TextBuffer, AnswersBothInterfacesWithItself)
{
    tStackTextBuf<char> buffer("x");
    for (const IID* iid :
         {&win32::IID_IUnknown, &iFillTextBuf<char>::GetIID(), &iFillTextBufWithDefault<char>::GetIID()}) {
        void* face = nullptr;
        EXPECT_EQ(buffer.QueryInterface(*iid, &face), win32::S_OK);
        // The inner cast picks the interface's address within the object, which is what a caller
        // will convert the answer back to.
        EXPECT_EQ(face, static_cast<void*>(static_cast<iFillTextBufWithDefault<char>*>(&buffer)));
    }
    // Non-null at first, so the null below shows that the refusal cleared it.
    void* face = &buffer;
    EXPECT_EQ(buffer.QueryInterface(iVirtStr::GetIID(), &face), win32::E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(buffer.AddRef(), kNotCounted);
    EXPECT_EQ(buffer.Release(), kNotCounted);
}

TEST(TextBuffer, OperationsNothingImplementsNameThemselves)
{
    tStackTextBuf<char> buffer("x");
    iFillTextBufWithDefault<char>& face = buffer;
    // Pointers to members of the base interface convert to the derived one, so one table serves
    // both.
    const struct {
        void (iFillTextBufWithDefault<char>::*operation)();
        const char* text;
    } cases[] = {
        {&iFillTextBuf<char>::Spare1, "{7783F5F0-5841-11d2-BA44-121A64000000}"},
        {&iFillTextBuf<char>::Spare2, "{7783F5F1-5841-11d2-BA44-121A64000000}"},
        {&iFillTextBuf<char>::Spare5, "{7783F5FE-5841-11d2-BA44-121A64000000}"},
        {&iFillTextBuf<char>::Spare6, "{7783F5FF-5841-11d2-BA44-121A64000000}"},
        {&iFillTextBufWithDefault<char>::DefSpare1, "{440EFB20-58AA-11d2-8202-80C320524153}"},
        {&iFillTextBufWithDefault<char>::DefSpare2, "{440EFB21-58AA-11d2-8202-80C320524153}"},
        {&iFillTextBufWithDefault<char>::DefSpare4, "{440EFB2E-58AA-11d2-8202-80C320524153}"},
        {&iFillTextBufWithDefault<char>::DefSpare5, "{440EFB2F-58AA-11d2-8202-80C320524153}"},
    };
    // thrownText gives an empty string when nothing is thrown, so an operation that returned
    // quietly would fail the comparison.
    for (const auto& c : cases)
        EXPECT_EQ(thrownText([&] { (face.*c.operation)(); }), c.text);
}

} // namespace
