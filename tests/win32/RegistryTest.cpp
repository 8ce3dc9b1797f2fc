/*
 * Exercises the registry calls against the predefined roots: creating, opening, writing, reading,
 * listing and deleting keys and values, and the rights a handle carries. Each test makes the keys
 * it needs through create, which fills a Key whose destructor closes the handle, then writes with
 * setBytes or setDword and checks the outcome with readValue or a direct call. Setup steps use
 * ASSERT_EQ because later lines depend on their handles. The tests expect to start without the
 * keys they create: the first one demands the "created" answer, and others count or list subkeys
 * exactly.
 */
#include "platform/win32/Registry.h"

#include "tests/fixtures/IsolatedTest.h"

#include <cstring>
#include <string>
#include <vector>

using namespace win32;
namespace e = win32::error;

namespace {

// An open key, closed at the end of the test.
struct Key {
    // Zero means nothing is open, and the destructor then skips the close. A test that closes the
    // handle itself must set this back to zero, or it is closed a second time. Helpers take a Key
    // by reference, since a copy would close the same handle again.
    HKEY handle{};
    ~Key()
    {
        if (handle != HKEY{})
            RegCloseKey(handle);
    }
};

// Writes straight into key.handle without closing what it held, so pass a Key that is still zero.
// The answer is returned unchecked, which lets tests expect failures as well as success.
LONG create(HKEY root, const char* path, Key& key, DWORD* disposition = nullptr, const char* className = nullptr)
{
    return RegCreateKeyExA(root, path, 0, className, regoption::REG_OPTION_NON_VOLATILE, access::KEY_ALL_ACCESS,
                           nullptr, &key.handle, disposition);
}

// Asks for full access unless the test passes narrower rights. As with create, the Key should hold
// no open handle yet.
LONG open(HKEY root, const char* path, Key& key, REGSAM rights = access::KEY_ALL_ACCESS)
{
    return RegOpenKeyExA(root, path, 0, rights, &key.handle);
}

// The stored size is bytes.size(), so a terminator counts only when the string itself contains it:
// "abc" stores 3 bytes, std::string("abc\0", 4) stores 4.
LONG setBytes(HKEY key, const char* name, DWORD type, const std::string& bytes)
{
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
}

// Stores the four bytes of the value as they lie in memory. The tests expect the low byte first,
// so 7 reads back as 07 00 00 00.
LONG setDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueExA(key, name, 0, regtype::REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Check rc first: when the size query fails, type is 0 and bytes is empty, which looks the same as
// an empty value of type 0.
struct Read {
    LONG rc;
    DWORD type;
    std::string bytes;
};

// Reads in two calls: the first passes no buffer and learns the size, the second fills a string of
// that size. A DWORD gives size 4, then four bytes of data.
Read readValue(HKEY key, const char* name)
{
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (rc != e::SUCCESS)
        return {rc, 0, {}};
    std::string bytes(size, '\0');
    rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    // The second call writes the byte count back into size, so the string is cut to what was
    // really reported.
    bytes.resize(size);
    return {rc, type, bytes};
}

} // namespace

class RegistryTest : public quorvane::test::IsolatedTest { };

TEST_F(RegistryTest, CreateMakesMissingKeysAndReportsCreatedOrOpened)
{
    Key first, second, middle;
    DWORD disposition = 0;
    ASSERT_EQ(create(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Portvigil", first, &disposition), e::SUCCESS);
    EXPECT_EQ(disposition, regoption::REG_CREATED_NEW_KEY);
    // Differs from the first path in case and in its trailing backslash, yet must reach the same
    // key instead of making another.
    ASSERT_EQ(create(HKEY_LOCAL_MACHINE, "SOFTWARE\\quorvane\\PORTVIGIL\\", second, &disposition), e::SUCCESS);
    EXPECT_EQ(disposition, regoption::REG_OPENED_EXISTING_KEY);
    // Only the full path was created, so this shows that the key in between was made on the way.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "software\\QUORVANE", middle), e::SUCCESS);

    // Names keep the case they were created with.
    char name[64];
    // Goes in as the room including the terminator (64) and comes back as the name's length
    // without it: 9 for "Portvigil".
    DWORD size = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(middle.handle, 0, name, &size, nullptr, nullptr, nullptr, nullptr), e::SUCCESS);
    EXPECT_STREQ(name, "Portvigil");
    EXPECT_EQ(size, 9u);
}

TEST_F(RegistryTest, KeyPathsAndHandles)
{
    Key made;
    ASSERT_EQ(create(HKEY_CURRENT_USER, "A\\B", made), e::SUCCESS);
    struct Case {
        HKEY root;
        const char* path;
        LONG expected;
    };
    // An empty or null path means the root itself, and one trailing backslash is accepted. A
    // leading or doubled backslash is a malformed path, which has its own code, distinct from a
    // well-formed path that names no key.
    const Case cases[] = {
        {HKEY_CURRENT_USER, "A\\B", e::SUCCESS},
        {HKEY_CURRENT_USER, "a\\b\\", e::SUCCESS},
        {HKEY_CURRENT_USER, "", e::SUCCESS},
        {HKEY_CURRENT_USER, nullptr, e::SUCCESS},
        {HKEY_CURRENT_USER, "A\\C", e::FILE_NOT_FOUND},
        {HKEY_CURRENT_USER, "A\\\\B", e::BAD_PATHNAME},
        {HKEY_CURRENT_USER, "\\A", e::BAD_PATHNAME},
        {HKEY_LOCAL_MACHINE, "A\\B", e::FILE_NOT_FOUND}, // each root is its own tree
        {HKEY_CLASSES_ROOT, "", e::SUCCESS},
        {HKEY_USERS, "", e::SUCCESS},
        {HKEY_CURRENT_CONFIG, "", e::SUCCESS},
        {HKEY_PERFORMANCE_DATA, "", e::INVALID_HANDLE},
        {HKEY_DYN_DATA, "", e::INVALID_HANDLE},
        {HKEY{}, "", e::INVALID_HANDLE},
        {HKEY{0x12345678u}, "", e::INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each case starts with a zero handle and closes what it
        // opened before the next one.
        Key key;
        EXPECT_EQ(open(c.root, c.path, key), c.expected) << (c.path ? c.path : "(null)");
        // A failed open must leave the handle zero; the Key destructor relies on that to skip the
        // close.
        EXPECT_EQ(key.handle != HKEY{}, c.expected == e::SUCCESS);
    }

    // "" opens the key itself: a value written through the new handle is seen through the old.
    Key self;
    ASSERT_EQ(open(made.handle, "", self), e::SUCCESS);
    ASSERT_EQ(setDword(self.handle, "n", 7), e::SUCCESS);
    // Written as "n" and read as "N", because value names ignore case. The explicit length 4 is
    // needed, as a string built from the bare literal would stop after the first byte.
    EXPECT_EQ(readValue(made.handle, "N").bytes, std::string("\x07\0\0\0", 4));

    EXPECT_EQ(RegCloseKey(self.handle), e::SUCCESS);
    EXPECT_EQ(RegCloseKey(self.handle), e::INVALID_HANDLE);
    EXPECT_EQ(readValue(self.handle, "n").rc, e::INVALID_HANDLE);
    // The handle was closed above, so it is zeroed to keep the destructor from closing it again.
    self.handle = HKEY{};
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), e::SUCCESS);
    // With nowhere to put the new handle, the create is refused.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "X", 0, nullptr, 0, access::KEY_READ, nullptr, nullptr, nullptr),
              e::INVALID_PARAMETER);
}

TEST_F(RegistryTest, ValuesKeepTypeAndExactBytes)
{
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, "Values", key), e::SUCCESS);
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
    };
    // Bytes that contain zeros are given with an explicit length, or the string would end at the
    // first zero. The pair "NoZero" and "WithZero" shows that storing neither adds nor drops a
    // terminator, and "Odd" that a type number outside the named ones is kept as given.
    const Case cases[] = {
        {"NoZero", regtype::REG_SZ, "abc"},
        {"WithZero", regtype::REG_SZ, std::string("abc\0", 4)},
        {"Expand", regtype::REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9)},
        {"Binary", regtype::REG_BINARY, std::string("\x00\xff\x10\x00", 4)},
        {"Number", regtype::REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
        {"Multi", regtype::REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
        {"Odd", 0x1234u, "anything"},
        {"Empty", regtype::REG_SZ, ""},
        {"", regtype::REG_SZ, std::string("default\0", 8)},
        {"Ünïcode", regtype::REG_SZ, "ü"},
    };
    for (const Case& c : cases)
        ASSERT_EQ(setBytes(key.handle, c.name, c.type, c.bytes), e::SUCCESS) << c.name;
    // Reads start only after every case is written, so a value that overwrote another one would
    // show up here.
    for (const Case& c : cases) {
        const Read read = readValue(key.handle, c.name);
        EXPECT_EQ(read.rc, e::SUCCESS) << c.name;
        EXPECT_EQ(read.type, c.type) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
    }
    // The default value also answers to a null name; names compare without case, also
    // beyond ASCII.
    EXPECT_EQ(readValue(key.handle, nullptr).bytes, std::string("default\0", 8));
    EXPECT_EQ(readValue(key.handle, "withzero").bytes, std::string("abc\0", 4));
    EXPECT_EQ(readValue(key.handle, "ÜNÏCODE").bytes, "ü");

    // Writing again under another case replaces the data and keeps the first name.
    ASSERT_EQ(setBytes(key.handle, "NOZERO", regtype::REG_BINARY, "xy"), e::SUCCESS);
    const Read replaced = readValue(key.handle, "nozero");
    EXPECT_EQ(replaced.type, regtype::REG_BINARY);
    EXPECT_EQ(replaced.bytes, "xy");
    char name[32];
    DWORD nameSize = sizeof name;
    // "NoZero" was the first value written, so it is still at index 0 if the rewrite kept its
    // place as well as its name.
    ASSERT_EQ(RegEnumValueA(key.handle, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), e::SUCCESS);
    EXPECT_STREQ(name, "NoZero");

    // No data with a size of 3 contradicts itself and is refused.
    EXPECT_EQ(RegSetValueExA(key.handle, "Bad", 0, regtype::REG_SZ, nullptr, 3), e::INVALID_PARAMETER);
    EXPECT_EQ(readValue(key.handle, "Missing").rc, e::FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryWithSmallBufferAnswersSizeNeeded)
{
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, "Q", key), e::SUCCESS);
    ASSERT_EQ(setBytes(key.handle, "Text", regtype::REG_SZ, std::string("hello\0", 6)), e::SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key.handle, "Text", nullptr, &type, nullptr, &size), e::SUCCESS);
    EXPECT_EQ(type, regtype::REG_SZ);
    EXPECT_EQ(size, 6u);

    // Filled with a visible pattern so that even a partial write by the failing call would be
    // noticed.
    char buffer[8] = "XXXXXXX";
    // Three bytes of room for a six-byte value: the call fails with MORE_DATA but still answers
    // the type and the full size, so a caller can allocate 6 bytes and try again.
    size = 3;
    type = 0;
    EXPECT_EQ(RegQueryValueExA(key.handle, "Text", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              e::MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, regtype::REG_SZ);
    EXPECT_STREQ(buffer, "XXXXXXX");

    // size is both input and output and now holds 6 from the last call, so it must be set to the
    // buffer's room again.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key.handle, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              e::SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(buffer, "hello");

    // A buffer without a size is refused, as the call could not know how much room there is.
    EXPECT_EQ(RegQueryValueExA(key.handle, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              e::INVALID_PARAMETER);
}

TEST_F(RegistryTest, DeleteValueAndKey)
{
    Key parent, child;
    ASSERT_EQ(create(HKEY_CURRENT_USER, "P\\C", child), e::SUCCESS);
    ASSERT_EQ(open(HKEY_CURRENT_USER, "P", parent), e::SUCCESS);
    ASSERT_EQ(setDword(child.handle, "v", 1), e::SUCCESS);

    EXPECT_EQ(RegDeleteValueA(child.handle, "V"), e::SUCCESS);
    EXPECT_EQ(RegDeleteValueA(child.handle, "V"), e::FILE_NOT_FOUND);
    EXPECT_EQ(readValue(child.handle, "v").rc, e::FILE_NOT_FOUND);

    // A key with subkeys stays, as on NT.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "P"), e::ACCESS_DENIED);
    // A second handle to the same key. It proves the refused delete left the child in place, and
    // later shows that every open handle notices the real deletion, not just the one used for
    // writing.
    Key still;
    EXPECT_EQ(open(HKEY_CURRENT_USER, "P\\C", still), e::SUCCESS);

    // Gives the key some content, so that finding no "w" in the key made again really means it
    // started empty.
    ASSERT_EQ(setDword(child.handle, "w", 2), e::SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "p\\c\\"), e::SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "P\\C"), e::FILE_NOT_FOUND);

    // Handles to the deleted key answer "key deleted", also after a key of the same name
    // is made again; that key starts empty.
    EXPECT_EQ(setDword(child.handle, "w", 3), e::KEY_DELETED);
    EXPECT_EQ(readValue(still.handle, "w").rc, e::KEY_DELETED);
    Key again;
    ASSERT_EQ(create(HKEY_CURRENT_USER, "P\\C", again), e::SUCCESS);
    EXPECT_EQ(readValue(again.handle, "w").rc, e::FILE_NOT_FOUND);
    // The old handle stays tied to the deleted key and does not move over to the new key at the
    // same path.
    EXPECT_EQ(readValue(still.handle, "w").rc, e::KEY_DELETED);

    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), e::ACCESS_DENIED); // a root stays
    EXPECT_EQ(RegDeleteKeyA(HKEY{0x42u}, "P"), e::INVALID_HANDLE);
}

TEST_F(RegistryTest, DeleteTreeTakesEverythingBelow)
{
    Key key;
    ASSERT_EQ(create(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32", key), e::SUCCESS);
    ASSERT_EQ(setBytes(key.handle, "", regtype::REG_SZ, "lib.so"), e::SUCCESS);
    Key sibling;
    ASSERT_EQ(create(HKEY_CLASSES_ROOT, "CLSID\\{2}", sibling), e::SUCCESS);

    // {1} has a subkey, which RegDeleteKeyA would refuse; the tree delete takes both, while its
    // neighbour {2} must survive.
    EXPECT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "clsid\\{1}"), e::SUCCESS);
    Key probe;
    EXPECT_EQ(open(HKEY_CLASSES_ROOT, "CLSID\\{1}", probe), e::FILE_NOT_FOUND);
    EXPECT_EQ(open(HKEY_CLASSES_ROOT, "CLSID\\{2}", probe), e::SUCCESS);

    // With no subkey the key is emptied and stays.
    Key clsid;
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, "CLSID", clsid), e::SUCCESS);
    ASSERT_EQ(setDword(clsid.handle, "v", 1), e::SUCCESS);
    // CLSID still holds {2} and the value "v", so this call has both a subkey and a value to
    // remove.
    EXPECT_EQ(RegDeleteTreeA(clsid.handle, nullptr), e::SUCCESS);
    // Start at 9 so that a zero can only come from the call.
    DWORD subKeys = 9, values = 9;
    EXPECT_EQ(RegQueryInfoKeyA(clsid.handle, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              e::SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
}

TEST_F(RegistryTest, EnumerationOrderIsStable)
{
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, "E", key), e::SUCCESS);
    // Created out of order on purpose: subkeys must come back alphabetically, while the values
    // below must come back in the order they were first written.
    for (const char* name : {"delta", "Alpha", "charlie", "Bravo"}) {
        Key sub;
        ASSERT_EQ(create(key.handle, name, sub), e::SUCCESS);
    }
    for (const char* name : {"zulu", "Yankee", "xray"})
        ASSERT_EQ(setBytes(key.handle, name, regtype::REG_SZ, name), e::SUCCESS);
    ASSERT_EQ(setBytes(key.handle, "ZULU", regtype::REG_SZ, "again"), e::SUCCESS); // keeps its place

    // Lists every name that `next` answers for index 0, 1, ... until no more items.
    const auto list = [](auto next) {
        std::vector<std::string> names;
        char name[64];
        for (DWORD i = 0;; ++i) {
            // Must be set again on each round, because the call replaces it with the length of the
            // name it returned.
            DWORD size = sizeof name;
            const LONG rc = next(i, name, &size);
            // Any code ends the loop, but one other than NO_MORE_ITEMS also fails the test, so a
            // real error cannot pass for a short list.
            if (rc != e::SUCCESS) {
                EXPECT_EQ(rc, e::NO_MORE_ITEMS);
                return names;
            }
            names.emplace_back(name, size);
        }
    };
    const auto keys = list([&](DWORD i, char* name, DWORD* size) {
        return RegEnumKeyExA(key.handle, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
    const auto values = list([&](DWORD i, char* name, DWORD* size) {
        return RegEnumValueA(key.handle, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(values, (std::vector<std::string>{"zulu", "Yankee", "xray"}));

    // A probe with no name room and no data buffer still answers the type and data size.
    char name[64];
    DWORD type = 0, dataSize = 0, size = 0;
    // Index 1 is "Yankee", whose data is its own name stored without a terminator, hence the 6
    // bytes expected below. The name room of 0 causes MORE_DATA, and size stays 0.
    EXPECT_EQ(RegEnumValueA(key.handle, 1, name, &size, nullptr, &type, nullptr, &dataSize), e::MORE_DATA);
    EXPECT_EQ(type, regtype::REG_SZ);
    EXPECT_EQ(dataSize, 6u);
    EXPECT_EQ(size, 0u);
    size = 3; // "Alpha" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExA(key.handle, 0, name, &size, nullptr, nullptr, nullptr, nullptr), e::MORE_DATA);
}

TEST_F(RegistryTest, QueryInfoReportsCountsLongestNamesAndClass)
{
    Key key, sub;
    ASSERT_EQ(create(HKEY_USERS, ".DEFAULT\\Software", key, nullptr, "1"), e::SUCCESS);
    ASSERT_EQ(create(key.handle, "LongerSubKey", sub, nullptr, "klass"), e::SUCCESS);
    ASSERT_EQ(setBytes(key.handle, "ValueName", regtype::REG_SZ, std::string("12345678\0", 9)), e::SUCCESS);
    ASSERT_EQ(setDword(key.handle, "n", 5), e::SUCCESS);

    char className[25];
    DWORD classSize = sizeof className, subKeys = 0, maxSub = 0, maxClass = 0, values = 0, maxName = 0, maxData = 0;
    FILETIME written{};
    // Lengths leave out the terminator of names but count every byte of data. "LongerSubKey" has
    // 12 letters and "klass" 5; "ValueName" (9) is longer than "n", and its 9 bytes of data, zero
    // included, exceed the 4 of the DWORD.
    ASSERT_EQ(RegQueryInfoKeyA(key.handle, className, &classSize, nullptr, &subKeys, &maxSub, &maxClass, &values,
                               &maxName, &maxData, nullptr, &written),
              e::SUCCESS);
    EXPECT_STREQ(className, "1");
    EXPECT_EQ(classSize, 1u);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSub, 12u);
    EXPECT_EQ(maxClass, 5u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 9u);
    EXPECT_EQ(maxData, 9u);
    // Written after 2020-01-01 (a FILETIME count), so the time is a real one.
    EXPECT_GT((uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime, 132223104000000000ull);

    // The intermediate key made on the way has no class.
    Key parent;
    ASSERT_EQ(open(HKEY_USERS, ".DEFAULT", parent), e::SUCCESS);
    classSize = sizeof className;
    ASSERT_EQ(RegQueryInfoKeyA(parent.handle, className, &classSize, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              e::SUCCESS);
    // Went in as 25, so the zero shows that the call wrote the length of an empty class.
    EXPECT_EQ(classSize, 0u);
}

TEST_F(RegistryTest, HandleRightsAreEnforced)
{
    Key made;
    ASSERT_EQ(create(HKEY_LOCAL_MACHINE, "Rights\\Existing", made), e::SUCCESS);
    ASSERT_EQ(setDword(made.handle, "v", 1), e::SUCCESS);

    Key reader, writer;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, "Rights", reader, access::KEY_READ), e::SUCCESS);
    // 6 is 2 + 4 and holds no read right, so this handle may write values but neither query nor
    // list.
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, "Rights\\Existing", writer, 6 /* set value, create subkey */), e::SUCCESS);

    EXPECT_EQ(setDword(reader.handle, "v", 2), e::ACCESS_DENIED);
    // "Rights" has no value "v", so ACCESS_DENIED instead of FILE_NOT_FOUND shows that the right
    // is checked before the name is looked up.
    EXPECT_EQ(RegDeleteValueA(reader.handle, "v"), e::ACCESS_DENIED);
    Key child;
    EXPECT_EQ(create(reader.handle, "New", child), e::ACCESS_DENIED);
    // The refused create must not have left a key behind.
    EXPECT_EQ(open(HKEY_LOCAL_MACHINE, "Rights\\New", child), e::FILE_NOT_FOUND);
    EXPECT_EQ(create(reader.handle, "Existing", child), e::SUCCESS); // opening needs no right
    DWORD subKeys = 0;
    EXPECT_EQ(RegQueryInfoKeyA(reader.handle, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              e::SUCCESS);

    EXPECT_EQ(setDword(writer.handle, "v", 3), e::SUCCESS);
    EXPECT_EQ(readValue(writer.handle, "v").rc, e::ACCESS_DENIED);
    char name[16];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(writer.handle, 0, name, &size, nullptr, nullptr, nullptr, nullptr), e::ACCESS_DENIED);
    // The writer cannot read back its own change, so the first handle, which has full access,
    // confirms the 3.
    EXPECT_EQ(readValue(made.handle, "v").bytes, std::string("\x03\0\0\0", 4));

    Key generic;
    // The generic right must be translated to the registry's read rights: enough to open the key,
    // not to write to it.
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, "Rights", generic, access::GENERIC_READ), e::SUCCESS);
    EXPECT_EQ(setDword(generic.handle, "v", 2), e::ACCESS_DENIED);
}
