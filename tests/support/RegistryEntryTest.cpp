/*
 * Checks reading and writing a string value through one textual path that starts with a root name.
 * RegistryPathSegments cuts the path, ExamineStringRegistryEntry walks the keys and tells how far
 * it got, and SetStringRegistryEntry creates missing keys on the way. The fixture prepares
 * HKCU\Software\Maker, put() stores raw data there, and examine() reads it back into a plain
 * record. Bad roots, wrong types and keys that cannot be created must throw, and the sites tell
 * the places apart.
 */
#include "support/RegistryEntry.h"
#include "platform/win32/Registry.h"
#include "support/CreateVirtStr.h"
#include "support/GuidFromText.h"
#include "support/RegistryHelpers.h"
#include "support/bnException.h"
#include "support/tBasicExInfo.h"
#include "support/tStackVirtStr.h"

#include "TestObjects.h"
#include "tests/fixtures/IsolatedTest.h"

#include <cstring>

using namespace bn;
using namespace win32::regtype;
using bn::test::thrownText;

TEST(RegistryPathSegments, CutAtBackslashes)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* path;
        V segments;
    };
    // The first character is not taken as a separator, and after it each backslash cuts. Empty
    // pieces are kept: "HKCU\a\" gives three segments, the last one empty. An empty path still
    // gives one segment, so a root name, even an empty one, is there to look at.
    const Case cases[] = {
        {"HKCU", {"HKCU"}},
        {"HKCU\\a\\b", {"HKCU", "a", "b"}},
        {"HKCU\\a\\", {"HKCU", "a", ""}},
        {"HKCU\\\\a", {"HKCU", "", "a"}},
        {"\\HKCU\\a", {"\\HKCU", "a"}}, // a leading backslash belongs to the root's name
        {"\\", {"\\"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryPathSegments(c.path), c.segments) << c.path;
}

class RegistryEntryTest : public quorvane::test::IsolatedTest {
protected:
    RegistryEntryTest()
    {
        win32::HKEY key{};
        win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, "Software\\Maker", 0, nullptr, 0,
                               win32::access::KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // The holder takes over the handle, so the fixture needs no closing code of its own.
        m_key.Reset(key);
    }

    // The size is in bytes and stored as given, which lets a test leave out the terminator. A
    // failed ASSERT leaves just this function, not the calling test.
    void put(const char* name, DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(win32::RegSetValueExA(m_key.Get(), name, 0, type, static_cast<const win32::BYTE*>(data), size), 0);
    }

    // The examine result, with the text read (or "<untouched>") and the type stored.
    struct Examined {
        uint8_t result;
        std::string text;
        DWORD type;
    };
    static Examined examine(const char* path, const char* name)
    {
        tStackVirtStr pathText(path);
        tStackVirtStr nameText(name);
        // Starts with recognisable values, so a test can tell an untouched result from an empty
        // text or a stored type.
        Examined answer{0, "<untouched>", 0xFFFF};
        iVirtStr* text = nullptr;
        answer.result = ExamineStringRegistryEntry(&pathText, &nameText, 0, &answer.type, &text);
        // The pointer stays null unless a value was read. If one was, it carries a reference that
        // must be released here after the text is copied.
        if (text) {
            answer.text.assign(text->GetNarrow(), text->GetNarrowLength());
            text->Release();
        }
        return answer;
    }

    Microsoft_Windows_helper::tHKEY m_key;
};

TEST_F(RegistryEntryTest, ResultsTellHowFarThePathExists)
{
    // Ten bytes are the nine characters of the path and the terminator.
    put("Folder", REG_SZ, "C:\\Common", 10);
    struct Case {
        const char* path;
        const char* name;
        uint8_t result;
        const char* text;
    };
    // The last three cases fail at different depths: the value is missing, then the last key, then
    // a key before it. Names match without regard to case, and the empty segments from doubled or
    // trailing backslashes are passed over.
    const Case cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Maker", "Folder", kEntryRead, "C:\\Common"},
        {"hkcu\\SOFTWARE\\maker", "folder", kEntryRead, "C:\\Common"},
        {"HKCU\\Software\\Maker\\", "Folder", kEntryRead, "C:\\Common"}, // trailing backslash
        {"HKCU\\\\Software\\\\Maker", "Folder", kEntryRead, "C:\\Common"}, // doubled backslashes
        {"HKCU\\Software\\Maker", "Missing", kEntryNoValue, "<untouched>"},
        {"HKCU\\Software\\Missing", "Folder", kEntryNoLastKey, "<untouched>"},
        {"HKCU\\Missing\\Maker", "Folder", kEntryNoMiddleKey, "<untouched>"},
    };
    for (const Case& c : cases) {
        const Examined e = examine(c.path, c.name);
        EXPECT_EQ(e.result, c.result) << c.path;
        EXPECT_EQ(e.text, c.text) << c.path;
    }
}

TEST_F(RegistryEntryTest, ARootAloneReadsItsOwnValue)
{
    // The value is stored directly at the root, since a path of one segment has no key below it to
    // open.
    win32::RegSetValueExA(win32::HKEY_CURRENT_USER, "Top", 0, REG_SZ, reinterpret_cast<const win32::BYTE*>("t"), 2);
    EXPECT_EQ(examine("HKCU", "Top").text, "t");
}

TEST_F(RegistryEntryTest, ValueDataEdgeCases)
{
    // With its terminator this makes 1001 bytes, which must be read back uncut.
    const std::string longText(1000, 'L');
    put("Long", REG_SZ, longText.c_str(), 1001);
    put("Empty", REG_SZ, "", 0);
    // Three bytes without a terminator are read as the whole text, whereas tRegStringValue refuses
    // such data.
    put("Unterminated", REG_SZ, "abc", 3);
    put("Expand", REG_EXPAND_SZ, "%X%", 4);
    EXPECT_EQ(examine("HKCU\\Software\\Maker", "Long").text, longText);
    EXPECT_EQ(examine("HKCU\\Software\\Maker", "Empty").text, "");
    EXPECT_EQ(examine("HKCU\\Software\\Maker", "Unterminated").text, "abc");
    const Examined expand = examine("HKCU\\Software\\Maker", "Expand");
    EXPECT_EQ(expand.text, "%X%");
    EXPECT_EQ(expand.type, REG_EXPAND_SZ);
}

TEST_F(RegistryEntryTest, WrongTypeThrowsAfterStoringIt)
{
    const DWORD number = 1;
    put("Number", REG_DWORD, &number, 4);
    tStackVirtStr path("HKCU\\Software\\Maker");
    tStackVirtStr name("Number");
    DWORD type = 0;
    iVirtStr* text = nullptr;
    try {
        ExamineStringRegistryEntry(&path, &name, 0, &type, &text);
        ADD_FAILURE() << "nothing thrown";
    } catch (const bnSimpleError& e) {
        EXPECT_STREQ(e.what(), "ExamineStringRegistryEntry - value type is not string");
    }
    // The type is stored before the check that throws, so the caller can learn what the value
    // really is, while the text pointer stays null.
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(text, nullptr);
}

TEST_F(RegistryEntryTest, UnknownRootsThrowWithTheirSite)
{
    struct Case {
        bool write;
        const char* site;
    };
    // Reading and writing raise the same text for a bad root, so the site is what tells them
    // apart.
    for (const Case c : {Case{false, "{246848F1-F038-11d2-B22D-2AF6AA000000}"},
                         Case{true, "{E34653D1-6132-11d3-B49C-0050040E255A}"}}) {
        tStackVirtStr path("HKLM2\\Software");
        tStackVirtStr name("x");
        try {
            // The name also serves as the value to write, since the root is refused before either
            // matters.
            if (c.write)
                SetStringRegistryEntry(&path, &name, &name);
            else
                ExamineStringRegistryEntry(&path, &name, 0, nullptr, nullptr);
            ADD_FAILURE() << "nothing thrown";
        } catch (const bnSimpleError& e) {
            EXPECT_STREQ(e.what(), "Bad registry base path HKLM2");
            GUID site{};
            // The site is kept as a GUID, so the expected text is converted before the comparison.
            GuidFromText(c.site, site);
            auto* info = dynamic_cast<tBasicExInfo*>(e.GetExInfo());
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(info->GetSite() == site);
            // An unknown root name is found by comparing names and not by a failed system call, so
            // there is no error code to carry.
            EXPECT_FALSE(info->GetErrorCode().HasCode);
        }
    }
}

TEST_F(RegistryEntryTest, SetCreatesTheMissingKeys)
{
    // Written under the long root name and read back under the short one, which shows that both
    // lead to the same key.
    tStackVirtStr path("HKEY_LOCAL_MACHINE\\Software\\New\\Deeper");
    tStackVirtStr name("CommonFilesDir");
    tStackVirtStr value("C:\\Program Files\\Common Files");
    SetStringRegistryEntry(&path, &name, &value);
    EXPECT_EQ(examine("HKLM\\Software\\New\\Deeper", "CommonFilesDir").text, "C:\\Program Files\\Common Files");
    EXPECT_EQ(examine("HKLM\\Software\\New\\Deeper\\", "CommonFilesDir").result, kEntryRead);
}

TEST_F(RegistryEntryTest, CreateFailuresNameTheirSegment)
{
    // Performance data is not kept in the store: no key can be made below it.
    tStackVirtStr name("x");
    // Both paths fail at the segment "a". In the first it is the last one and in the second a
    // middle one, and each position throws its own text.
    tStackVirtStr last("HKPD\\a");
    tStackVirtStr middle("HKPD\\a\\b");
    EXPECT_EQ(thrownText([&] { SetStringRegistryEntry(&last, &name, &name); }),
              "{FA788FF1-6133-11d3-B49C-0050040E255A}");
    EXPECT_EQ(thrownText([&] { SetStringRegistryEntry(&middle, &name, &name); }),
              "{FA788FF2-6133-11d3-B49C-0050040E255A}");
}
