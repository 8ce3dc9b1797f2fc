/*
 * Checks the registry helpers that work on an open key: root names, string and number values, key
 * deletion and the holder that closes a handle, and with them the two bounded copy functions. The
 * fixture opens HKCU\Software\Test for full access, and its tests put raw data there before
 * calling a helper. Deletion is tried under both Windows families, because the helpers must give
 * the same protection on each. The fixture's destructor therefore restores the default version.
 */
#include "support/RegistryHelpers.h"
#include "platform/win32/Registry.h"
#include "support/bnException.h"
#include "support/tBasicExInfo.h"
#include "support/tPlatformInfo.h"
#include "support/tRegStringValue.h"
#include "support/tStackVirtStr.h"

#include "TestObjects.h"
#include "tests/fixtures/IsolatedTest.h"

#include <cstring>

using namespace bn;
using Microsoft_Windows_helper::tHKEY;
using Microsoft_Windows_helper::tRegStringValue;
using namespace win32::regtype;
using bn::test::thrownText;

namespace {
// The helpers report these failures by throwing a fixed text, which thrownText hands back for
// comparison.
constexpr const char* kNotString = "{6935BF10-3DA9-11d2-BA10-16A35C000000}";
constexpr const char* kNotDWord = "{540B1420-4292-11d2-BA15-6C876A000000}";
// Shared by tRegStringValue and CopyChecked: the text and its terminator do not fit, or the
// terminator is missing.
constexpr const char* kNoRoom = "{13641D30-3DB1-11d2-BA10-16A35C000000}";
} // namespace

class RegistryHelpersTest : public quorvane::test::IsolatedTest {
protected:
    RegistryHelpersTest()
        : m_key(CreateRegistryKey(win32::HKEY_CURRENT_USER, "Software\\Test", win32::access::KEY_ALL_ACCESS))
    {
    }
    // Undoes useWin95Family even when a test fails halfway, so the next test starts on the default
    // version.
    ~RegistryHelpersTest() override
    {
        win32::setOsVersion(win32::OsVersion{});
        ResetPlatformInfo();
    }

    void put(const char* name, DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(win32::RegSetValueExA(m_key.Get(), name, 0, type, static_cast<const win32::BYTE*>(data), size), 0);
    }
    // The byte count includes the terminator, so 4096 stores 4095 characters. It must be at least
    // 1, because bytes - 1 would wrap around at 0.
    void putText(const char* name, DWORD bytes)
    {
        std::string text(bytes - 1, 'x');
        put(name, REG_SZ, text.c_str(), bytes);
    }
    static void useWin95Family()
    {
        win32::OsVersion win95;
        win95.platformId = win32::VER_PLATFORM_WIN32_WINDOWS, win95.major = 4, win95.minor = 0;
        win32::setOsVersion(win95);
        // The platform record is kept after its first read, so without this reset the helpers
        // could go on with the old family.
        ResetPlatformInfo();
    }
    bool exists(const char* path) { return OpenRegistryKey(m_key.Get(), path, win32::access::KEY_READ) != kNoKey; }

    tHKEY m_key;
};

TEST(RootKeyFromName, ShortAndLongNamesWithoutCase)
{
    struct Case {
        const char* name;
        win32::HKEY key;
    };
    // Names are compared whole: "HKC" is not completed to a longer name, "HKLM2" does not pass as
    // HKLM, and a leading backslash is not stripped.
    const Case cases[] = {
        {"HKCR", win32::HKEY_CLASSES_ROOT},
        {"hkcu", win32::HKEY_CURRENT_USER},
        {"HkLm", win32::HKEY_LOCAL_MACHINE},
        {"HKU", win32::HKEY_USERS},
        {"HKPD", win32::HKEY_PERFORMANCE_DATA},
        {"HKDD", win32::HKEY_DYN_DATA},
        {"HKCC", win32::HKEY_CURRENT_CONFIG},
        {"hkey_classes_root", win32::HKEY_CLASSES_ROOT},
        {"HKEY_Current_User", win32::HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", win32::HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", win32::HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", win32::HKEY_PERFORMANCE_DATA},
        {"HKEY_DYN_DATA", win32::HKEY_DYN_DATA},
        {"HKEY_CURRENT_CONFIG", win32::HKEY_CURRENT_CONFIG},
        {"HKLM2", kNoKey},
        {"HKC", kNoKey},
        {"\\HKCU", kNoKey},
        {"", kNoKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootKeyFromName(c.name), c.key) << c.name;
}

TEST_F(RegistryHelpersTest, StringValueUpTo4096BytesElseTheDefault)
{
    putText("Full", 4096);
    // One byte more than the 4096 that fit. Such a value is neither cut nor reported; the default
    // takes its place.
    putText("TooLong", 4097);
    const char expandable[] = "%TEMP%\\x";
    // sizeof counts the terminator, so the value is stored complete.
    put("Expand", REG_EXPAND_SZ, expandable, sizeof expandable);

    const tRegStringValue<char> full(m_key.Get(), "Full", "default");
    EXPECT_EQ(full.GetLength(), 4095);
    EXPECT_EQ(std::string(full.Get()), std::string(4095, 'x'));

    const tRegStringValue<char> tooLong(m_key.Get(), "TooLong", "default");
    EXPECT_STREQ(tooLong.Get(), "default");
    // The length belongs to the text actually held, here the seven characters of the default.
    EXPECT_EQ(tooLong.GetLength(), 7);

    const tRegStringValue<char> missing(m_key.Get(), "Missing", "");
    EXPECT_STREQ(missing.Get(), "");
    EXPECT_EQ(missing.GetLength(), 0);

    const tRegStringValue<char> expand(m_key.Get(), "Expand", "");
    EXPECT_STREQ(expand.Get(), "%TEMP%\\x"); // as stored, not expanded
}

TEST_F(RegistryHelpersTest, StringValueFailures)
{
    const DWORD number = 7;
    put("Number", REG_DWORD, &number, 4);
    // No bytes at all means not even a terminator, so this is refused, while a stored empty text
    // of one byte would be valid.
    put("Empty", REG_SZ, "", 0);
    put("Unterminated", REG_SZ, "abc", 3);
    // The constructor does the reading, so making a temporary is enough to raise the failure.
    EXPECT_EQ(thrownText([&] { tRegStringValue<char>(m_key.Get(), "Number", ""); }), kNotString);
    EXPECT_EQ(thrownText([&] { tRegStringValue<char>(m_key.Get(), "Empty", ""); }), kNoRoom);
    EXPECT_EQ(thrownText([&] { tRegStringValue<char>(m_key.Get(), "Unterminated", ""); }), kNoRoom);
}

TEST_F(RegistryHelpersTest, DWordValues)
{
    tStackVirtStr name("Number");
    SetRegistryDWord(m_key.Get(), &name, 0xDEADBEEF);
    EXPECT_EQ(GetRegistryDWord(m_key.Get(), "Number", 1), 0xDEADBEEFu);
    // A missing value is an ordinary case and gives the default; it does not throw.
    EXPECT_EQ(GetRegistryDWord(m_key.Get(), "Missing", 42), 42u);

    // "abc" and its terminator fill exactly the 4 bytes of a DWORD, so the read succeeds and the
    // type is found to be wrong. The five bytes of "abcd" do not fit, and the default is given
    // although the type is wrong there too.
    put("Short", REG_SZ, "abc", 4);
    put("Long", REG_SZ, "abcd", 5);
    EXPECT_EQ(thrownText([&] { GetRegistryDWord(m_key.Get(), "Short", 1); }), kNotDWord);
    EXPECT_EQ(GetRegistryDWord(m_key.Get(), "Long", 9), 9u); // does not fit 4 bytes: the default
}

TEST_F(RegistryHelpersTest, SetStringStoresTheTerminator)
{
    tStackVirtStr name("Text");
    for (const char* text : {"", "value"}) {
        tStackVirtStr value(text);
        SetRegistryString(m_key.Get(), &name, &value);
        DWORD type = 0;
        DWORD size = 0;
        // With a null data pointer the call reports just the type and the size.
        ASSERT_EQ(win32::RegQueryValueExA(m_key.Get(), "Text", nullptr, &type, nullptr, &size), 0);
        EXPECT_EQ(type, REG_SZ);
        // The empty text must be stored as 1 byte and "value" as 6, otherwise tRegStringValue
        // would refuse to read them back.
        EXPECT_EQ(size, std::strlen(text) + 1);
    }
}

TEST_F(RegistryHelpersTest, CheckedCallsCarryTheRegistryResult)
{
    tStackVirtStr name("x");
    tStackVirtStr value("y");
    // A second handle to the fixture's key, opened for reading, so the write below is refused
    // although the key exists.
    const win32::HKEY readOnly = OpenRegistryKey(win32::HKEY_CURRENT_USER, "Software\\Test", win32::access::KEY_READ);
    ASSERT_NE(readOnly, kNoKey);
    tHKEY held(readOnly);
    try {
        SetRegistryString(held.Get(), &name, &value);
        ADD_FAILURE() << "nothing thrown";
    } catch (const bnWin32Error& e) {
        EXPECT_STREQ(e.what(), "Registry call failed");
        EXPECT_EQ(dynamic_cast<tBasicExInfo*>(e.GetExInfo())->GetErrorCode().Code,
                  static_cast<DWORD>(win32::error::ACCESS_DENIED));
    }
    EXPECT_EQ(OpenRegistryKey(win32::HKEY_CURRENT_USER, "Software\\Missing", win32::access::KEY_READ), kNoKey);
}

TEST(CopyHelpers, BoundedAndChecked)
{
    struct Case {
        const char* source;
        uint32_t capacity;
        std::string expected; // the whole destination
    };
    // At most capacity - 1 characters are copied: 3 leaves "ab" and a terminator. Spare room is
    // filled with zeros up to the capacity, as 6 shows, and nothing beyond is touched. A capacity
    // of 0 writes nothing, not even a terminator. The explicit length 8 keeps the embedded zeros
    // in the expected strings.
    const Case cases[] = {
        {"abc", 0, "########"},
        {"abc", 1, std::string("\0#######", 8)},
        {"abc", 3, std::string("ab\0#####", 8)},
        {"abc", 4, std::string("abc\0####", 8)},
        {"abc", 6, std::string("abc\0\0\0##", 8)},
    };
    for (const Case& c : cases) {
        char destination[8];
        // The filler makes any byte written past the capacity visible.
        std::memset(destination, '#', sizeof destination);
        CopyBounded(destination, c.source, c.capacity);
        EXPECT_EQ(std::string(destination, 8), c.expected) << c.capacity;
    }
    char destination[8];
    EXPECT_EQ(thrownText([&] { CopyChecked(destination, "abc", 3); }), kNoRoom);
    // Even an empty text needs one element for its terminator, so a capacity of 0 is refused.
    EXPECT_EQ(thrownText([&] { CopyChecked(destination, "", 0); }), kNoRoom);
    CopyChecked(destination, "abc", 4);
    EXPECT_STREQ(destination, "abc");
    // The source is not read past the capacity: no terminator is needed there.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(thrownText([&] { CopyChecked(destination, unterminated, 3); }), kNoRoom);
}

TEST_F(RegistryHelpersTest, DeleteKeyRefusesOneWithSubKeysOnBothFamilies)
{
    // Creates Parent and Child in one call. The temporary holder closes the handle at the end of
    // the statement, and the keys stay.
    tHKEY(CreateRegistryKey(m_key.Get(), "Parent\\Child", win32::access::KEY_ALL_ACCESS));
    EXPECT_NE(DeleteRegistryKey(m_key.Get(), "Parent"), 0);
    EXPECT_TRUE(exists("Parent\\Child"));

    useWin95Family();
    // Under this family the refusal must come with this exact code; above, any failure is enough.
    EXPECT_EQ(DeleteRegistryKey(m_key.Get(), "Parent"), win32::error::KEY_HAS_CHILDREN);
    EXPECT_TRUE(exists("Parent\\Child"));
    // The child has to go first; after that the parent has no sub-keys and the same call succeeds.
    EXPECT_EQ(DeleteRegistryKey(m_key.Get(), "Parent\\Child"), 0);
    EXPECT_EQ(DeleteRegistryKey(m_key.Get(), "Parent"), 0);
    EXPECT_FALSE(exists("Parent"));
    EXPECT_EQ(DeleteRegistryKey(m_key.Get(), "Parent"), win32::error::FILE_NOT_FOUND);
}

TEST_F(RegistryHelpersTest, DeleteTreeWalksEverySubKey)
{
    for (const char* path : {"Tree\\A\\A1", "Tree\\A\\A2\\Deep", "Tree\\B", "Keep"})
        tHKEY(CreateRegistryKey(m_key.Get(), path, win32::access::KEY_ALL_ACCESS));
    // An empty path would name the key itself, so both an empty and a null path are refused before
    // anything is removed.
    EXPECT_EQ(DeleteRegistryKeyTree(m_key.Get(), ""), win32::error::BADKEY);
    EXPECT_EQ(DeleteRegistryKeyTree(m_key.Get(), nullptr), win32::error::BADKEY);
    EXPECT_TRUE(exists("Tree\\A\\A1"));

    EXPECT_EQ(DeleteRegistryKeyTree(m_key.Get(), "Tree"), 0);
    EXPECT_FALSE(exists("Tree"));
    // A neighbour of the deleted tree must survive, so the walk stays below the named key.
    EXPECT_TRUE(exists("Keep"));
    EXPECT_EQ(DeleteRegistryKeyTree(m_key.Get(), "Tree"), win32::error::FILE_NOT_FOUND);

    // The same walk is repeated under the other family on a freshly made tree, since the first one
    // is gone.
    useWin95Family();
    tHKEY(CreateRegistryKey(m_key.Get(), "Tree\\A\\A1", win32::access::KEY_ALL_ACCESS));
    EXPECT_EQ(DeleteRegistryKeyTree(m_key.Get(), "Tree"), 0);
    EXPECT_FALSE(exists("Tree"));
}

TEST_F(RegistryHelpersTest, DeleteTreeStopsAtASubKeyItCannotList)
{
    // A sub-key name longer than the walk's 260-character buffer cannot be listed.
    const std::string longName(300, 'n');
    tHKEY(CreateRegistryKey(m_key.Get(), ("Tree\\" + longName).c_str(), win32::access::KEY_ALL_ACCESS));
    // The failed listing ends the walk with its own code, so the caller learns that the tree is
    // still there.
    EXPECT_EQ(DeleteRegistryKeyTree(m_key.Get(), "Tree"), win32::error::MORE_DATA);
    EXPECT_TRUE(exists("Tree"));
}

TEST_F(RegistryHelpersTest, HolderClosesWhatItHolds)
{
    tHKEY holder;
    EXPECT_TRUE(holder.IsEmpty());
    holder.Reset(win32::HKEY_LOCAL_MACHINE); // a root: closing it is harmless
    // An empty path opens the key itself, giving a handle separate from the fixture's, so closing
    // it does not disturb m_key.
    const win32::HKEY opened = OpenRegistryKey(m_key.Get(), "", win32::access::KEY_READ);
    holder.Reset(opened, 1);
    EXPECT_EQ(holder.Get(), opened);
    holder.Close(1);
    EXPECT_TRUE(holder.IsEmpty());
    EXPECT_EQ(win32::RegCloseKey(opened), win32::error::INVALID_HANDLE); // already closed
}
