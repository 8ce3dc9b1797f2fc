/*
 * The tests write registry values through RegistryFunctions and check them either with its own
 * QueryValue or with the raw win32 calls wrapped in storeRaw and readRaw, which show the exact
 * bytes and types. Most calls return an empty Variant whether or not they did anything, so a test
 * proves an effect by reading the value back, not by the return value. Keys have to be made with
 * CreateNewKey or storeRaw before SetKeyValue can write into them. Inside the fixture and the
 * tests, names qualified with win32 belong to the raw calls, and unqualified roots and types are
 * those handed to RegistryFunctions.
 */
#include "tests/fixtures/qt/RaisedError.h"

#include "common/Enumerations.h"
#include "common/RegistryFunctions.h"
#include "platform/win32/Registry.h"
#include "tests/fixtures/IsolatedTest.h"

#include <gtest/gtest.h>

namespace {

using quorvane::test::errorOf;
using namespace Qt::StringLiterals;
using namespace TNCommon362;
using vb::Variant;

class RegistryFunctionsTest : public quorvane::test::IsolatedTest {
protected:
    // A value as another program stored it.
    static void storeRaw(const char* key, const char* name, win32::DWORD type, const QByteArray& data)
    {
        win32::HKEY h{};
        // Opens the key if it is there and creates it otherwise, so a test may call storeRaw
        // first. The ASSERT macros need a function that returns void, and a failure leaves only
        // this helper, not the calling test.
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, key, 0, nullptr, 0, win32::access::KEY_ALL_ACCESS,
                                         nullptr, &h, nullptr),
                  0);
        ASSERT_EQ(win32::RegSetValueExA(h, name, 0, type, reinterpret_cast<const win32::BYTE*>(data.constData()),
                                        static_cast<win32::DWORD>(data.size())),
                  0);
        win32::RegCloseKey(h);
    }
    // The bytes stored for a value, as another program reads them.
    static QByteArray readRaw(const char* key, const char* name)
    {
        // An empty result stands for a missing key, a missing value or a value of length zero
        // alike. Tests that expect nothing to be stored rely on the first two.
        win32::HKEY h{};
        if (win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, key, 0, win32::access::KEY_READ, &h) != 0)
            return {};
        win32::DWORD type = 0, size = 0;
        QByteArray data;
        // The first call passes no buffer and only learns the size; the second fills a buffer of
        // exactly that size. A terminator is therefore visible in the result if one was stored.
        if (win32::RegQueryValueExA(h, name, nullptr, &type, nullptr, &size) == 0) {
            data.resize(size);
            win32::RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<win32::BYTE*>(data.data()), &size);
        }
        win32::RegCloseKey(h);
        return data;
    }

    RegistryFunctions reg;
    // Tests count on this key being absent at their start: SetKeyValueNeverCreatesTheKey fails if
    // an earlier run left it behind.
    const QString key = u"Software\\Quorvane\\Test"_s;
};

TEST_F(RegistryFunctionsTest, TextAndNumberValuesRoundTrip)
{
    EXPECT_EQ(reg.CreateNewKey(HKEY_CURRENT_USER, key), Variant());
    EXPECT_EQ(reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Name"_s, u"Server01"_s, REG_SZ), Variant());
    // The text is converted to a number before it is stored. As a DWORD, -12 has the bits
    // 0xFFFFFFF4, and the reading below must take them as signed to give -12 back.
    EXPECT_EQ(reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Port"_s, u"-12"_s, REG_DWORD), Variant());
    EXPECT_EQ(reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Empty"_s, u""_s, REG_SZ), Variant());
    // Asked for in lower case although it was written as "Name": value names ignore case.
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"name"_s), Variant(u"Server01"_s));
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Port"_s), Variant(int32_t{-12}));
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Empty"_s), Variant(u""_s));
    EXPECT_EQ(readRaw("Software\\Quorvane\\Test", "Name"), QByteArray("Server01")) << "no terminator is stored";
}

TEST_F(RegistryFunctionsTest, AnyTextIsStoredWhole)
{
    // Every character survives and the stored size is the text's real byte length.
    const QString text = u"Größe € 中文 ok"_s;
    reg.CreateNewKey(HKEY_CURRENT_USER, key);
    // The text has 13 characters but 21 bytes in UTF-8, because ö and ß take two bytes each and €,
    // 中 and 文 three. Sizing the value by its character count would cut it off.
    reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Ünïcode"_s, text, REG_SZ);
    EXPECT_EQ(readRaw("Software\\Quorvane\\Test", "Ünïcode"), text.toUtf8());
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Ünïcode"_s), Variant(text));
}

TEST_F(RegistryFunctionsTest, StoredTerminatorComesBackAsALastNull)
{
    // The length of 4 takes in the literal's own terminator, so the stored bytes are a, b, c and
    // 0. QueryValue converts all four and leaves the trimming to its caller.
    storeRaw("Software\\Quorvane\\Test", "Path", win32::regtype::REG_SZ, QByteArray("abc", 4));
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Path"_s), Variant(u"abc"_s + QChar(u'\0')));
}

// A value of an unsupported type, a missing value and a missing key all give the same empty
// Variant, so a caller can't tell them apart.
TEST_F(RegistryFunctionsTest, OtherTypesAndMissingValuesAreEmpty)
{
    storeRaw("Software\\Quorvane\\Test", "Bin", win32::regtype::REG_BINARY, QByteArray("\x01\x02", 2));
    storeRaw("Software\\Quorvane\\Test", "Exp", win32::regtype::REG_EXPAND_SZ, QByteArray("%TEMP%", 7));
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Bin"_s), Variant());
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Exp"_s), Variant());
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Nothing"_s), Variant());
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, u"Software\\Missing"_s, u"Nothing"_s), Variant());
}

TEST_F(RegistryFunctionsTest, SetKeyValueNeverCreatesTheKey)
{
    // The key is deliberately not created first. The call still returns an empty Variant, so only
    // the two readings below show that nothing was written.
    EXPECT_EQ(reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Name"_s, u"x"_s, REG_SZ), Variant());
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Name"_s), Variant());
    EXPECT_EQ(readRaw("Software\\Quorvane\\Test", "Name"), QByteArray());
}

TEST_F(RegistryFunctionsTest, OtherValueTypesWriteNothing)
{
    reg.CreateNewKey(HKEY_CURRENT_USER, key);
    // None of these is REG_SZ or REG_DWORD, the types the other tests write. The value "1" is
    // valid both as text and as a number, so only the type can be the reason that nothing is
    // stored.
    for (int32_t type : {0, 2, 3, 7, 11}) {
        reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Typed"_s, u"1"_s, type);
        EXPECT_EQ(readRaw("Software\\Quorvane\\Test", "Typed"), QByteArray()) << "type " << type;
    }
}

TEST_F(RegistryFunctionsTest, ConversionErrorsRaiseAndWriteNothing)
{
    reg.CreateNewKey(HKEY_CURRENT_USER, key);
    struct Case {
        Variant value;
        int32_t type;
        int error;
    };
    // A DWORD is converted as a signed 32-bit number, so 2147483648 is already one too many and
    // 4294967295 overflows too, although it would fit without a sign. Errors 6, 13 and 94 are
    // overflow, type mismatch and invalid use of Null.
    const Case cases[] = {
        {4294967295.0, REG_DWORD, 6},     {2147483648.0, REG_DWORD, 6},  {u"abc"_s, REG_DWORD, 13},
        {Variant::null(), REG_DWORD, 94}, {Variant::null(), REG_SZ, 94},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Bad"_s, c.value, c.type); }), c.error);
        EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Bad"_s), Variant());
    }
    // The key was closed every time: it can still be deleted.
    reg.DeleteKey(HKEY_CURRENT_USER, key);
    win32::HKEY gone{};
    EXPECT_NE(
        win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, "Software\\Quorvane\\Test", 0, win32::access::KEY_READ, &gone),
        0);
}

TEST_F(RegistryFunctionsTest, DeleteValueAndDeleteKey)
{
    // Creating the child creates its parent as well. The next line depends on that, because
    // SetKeyValue doesn't create keys.
    reg.CreateNewKey(HKEY_CURRENT_USER, key + u"\\Child"_s);
    reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Name"_s, u"x"_s, REG_SZ);
    reg.DeleteValue(HKEY_CURRENT_USER, key, u"Name"_s);
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Name"_s), Variant());

    // A key with subkeys stays; without them it goes.
    reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Kept"_s, u"yes"_s, REG_SZ);
    // The refused deletion returns the same empty Variant as a successful one; the value still
    // being readable is what shows that the key stayed.
    EXPECT_EQ(reg.DeleteKey(HKEY_CURRENT_USER, key), Variant());
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Kept"_s), Variant(u"yes"_s));
    // Children go first: once the subkey is gone, the same DeleteKey call on the parent succeeds.
    reg.DeleteKey(HKEY_CURRENT_USER, key + u"\\Child"_s);
    reg.DeleteKey(HKEY_CURRENT_USER, key);
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Kept"_s), Variant());
}

TEST_F(RegistryFunctionsTest, OnlyPredefinedRootsAreAccepted)
{
    // A handle that another part of the program has open is not a root a client may name.
    reg.CreateNewKey(HKEY_CURRENT_USER, key);
    reg.SetKeyValue(HKEY_CURRENT_USER, key, u"Name"_s, u"secret"_s, REG_SZ);
    win32::HKEY open{};
    ASSERT_EQ(
        win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, "Software\\Quorvane", 0, win32::access::KEY_ALL_ACCESS, &open),
        0);
    // Roots are passed as int32_t, so an open handle can be put in the same place as a root.
    // Relative to this one, "Test" would name the very key that holds the value, and the calls
    // below would reach it if the handle were accepted.
    const auto handle = static_cast<int32_t>(open);
    EXPECT_EQ(reg.QueryValue(handle, u"Test"_s, u"Name"_s), Variant());
    reg.SetKeyValue(handle, u"Test"_s, u"Name"_s, u"changed"_s, REG_SZ);
    reg.DeleteValue(handle, u"Test"_s, u"Name"_s);
    reg.CreateNewKey(handle, u"Made"_s);
    win32::RegCloseKey(open);
    EXPECT_EQ(reg.QueryValue(HKEY_CURRENT_USER, key, u"Name"_s), Variant(u"secret"_s));
    win32::HKEY made{};
    EXPECT_NE(
        win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, "Software\\Quorvane\\Made", 0, win32::access::KEY_READ, &made),
        0);
    EXPECT_EQ(reg.QueryValue(0, key, u"Name"_s), Variant());
}

TEST_F(RegistryFunctionsTest, RootsNamedByTheirNumbersWork)
{
    // The predefined roots have their highest bit set and are negative as int32_t:
    // HKEY_CURRENT_USER, 0x80000001, is -2147483647. Storing the root's own number also takes a
    // negative value through the DWORD conversion.
    for (int32_t root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        reg.CreateNewKey(root, key);
        reg.SetKeyValue(root, key, u"Root"_s, root, REG_DWORD);
        EXPECT_EQ(reg.QueryValue(root, key, u"Root"_s), Variant(root));
    }
}

} // namespace
