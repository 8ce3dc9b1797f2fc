/*
 * Checks how CRegistry saves, loads and reports errors, by comparing it with direct registry calls
 * on the same keys. Values are either seeded with put and putText and read back through CRegistry,
 * or saved through CRegistry and inspected with the raw functions. Where failures matter, listen
 * gathers the Error events in the fixture's list, so their order can be checked. Some tests use a
 * fresh object for each read to force a new load, while others keep one object to see what a load
 * leaves in it. The tests count on starting without each other's keys.
 */
#include "listener/shell/CRegistry.h"

#include "ShellTest.h"

#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using listener::CRegistry;
using namespace win32;

// The same root as HKEY_USERS, which the helpers below pass, so both sides work on the same keys.
constexpr uint32_t Users = 0x80000003u;
// Ends in a backslash, while the raw calls name the same key without one. CRegistry has to accept
// the trailing separator.
const QString settingsKey = QStringLiteral(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil\\");

class CRegistryTest : public shelltest::ShellTest {
protected:
    // Writes a value as another program would: any type, any bytes.
    static void put(const char* key, const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY handle{};
        // Opens the key if it is already there, so repeated calls add values to one key. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_USERS, key, 0, nullptr, 0, access::KEY_ALL_ACCESS, nullptr, &handle, nullptr),
                  0);
        ASSERT_EQ(RegSetValueExA(handle, name, 0, type, static_cast<const BYTE*>(data), size), 0);
        RegCloseKey(handle);
    }
    static void putText(const char* key, const char* name, const char* text)
    {
        // The size counts the terminating zero, so an empty text is stored as one byte.
        put(key, name, regtype::REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
    }
    static bool keyExists(const char* key)
    {
        HKEY handle{};
        // Any failure to open counts as a missing key.
        if (RegOpenKeyExA(HKEY_USERS, key, 0, access::KEY_READ, &handle) != 0)
            return false;
        RegCloseKey(handle);
        return true;
    }

    // The Error events of an object, as "label number description".
    QStringList events;
    void listen(CRegistry& registry)
    {
        // The handler captures the fixture, so the registry object must not outlive it; the tests
        // keep theirs as locals. Date and time are compared with fixed values, which needs a clock
        // that stands still at that moment.
        registry.onError([this](const QString& date, const QString& time, const QString& number,
                                const QString& description, const QString& label) {
            EXPECT_EQ(date, QStringLiteral("12/03/2004"));
            EXPECT_EQ(time, QStringLiteral("14:05:09"));
            events << label + u' ' + number + u' ' + description;
        });
    }
};

TEST_F(CRegistryTest, SavingCreatesTheKeyAndWritesAStringWithItsTerminatingZero)
{
    CRegistry registry;
    listen(registry);
    EXPECT_TRUE(registry.SaveRegistryValue(Users, settingsKey, "TemplateStore", QStringLiteral("C:\\Vorlagen\\Größe")));
    EXPECT_TRUE(events.isEmpty()) << events.join(u'\n').toStdString();

    HKEY handle{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_USERS, ".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil", 0, access::KEY_READ, &handle), 0);
    char className[16] = {};
    DWORD classSize = sizeof className;
    ASSERT_EQ(RegQueryInfoKeyA(handle, className, &classSize, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              0);
    // A key made by a save carries the class name "1".
    EXPECT_STREQ(className, "1");
    DWORD type = 0;
    BYTE data[64] = {};
    DWORD size = sizeof data;
    // Value names are matched without case, so the lower-case name finds "TemplateStore".
    ASSERT_EQ(RegQueryValueExA(handle, "templatestore", nullptr, &type, data, &size), 0);
    RegCloseKey(handle);
    EXPECT_EQ(type, regtype::REG_SZ);
    // The literal is split because a hex escape takes every hex digit that follows: "\x9fe" would
    // be read as one character.
    const std::string expected = "C:\\Vorlagen\\Gr\xc3\xb6\xc3\x9f"
                                 "e";
    // Here that is 19 bytes of text, ö and ß taking two each, so 20 with the zero.
    EXPECT_EQ(size, expected.size() + 1); // bytes of UTF-8, and the zero
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)), expected);

    // A new object holds no rows from the save, so the answer has to come from the registry.
    EXPECT_EQ(CRegistry().GetRegistryValue(Users, settingsKey, "TEMPLATESTORE", "none"),
              QStringLiteral("C:\\Vorlagen\\Größe"));
}

TEST_F(CRegistryTest, ReadingGivesTheDefaultForAMissingKeyValueOrData)
{
    CRegistry missingKey;
    listen(missingKey);
    EXPECT_EQ(missingKey.GetRegistryValue(Users, settingsKey, "ProgramMode", "dflt"), QStringLiteral("dflt"));
    // Reading must not create the key it looks for.
    EXPECT_FALSE(keyExists(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil"));
    // The missing key is reported by the loader and by the Key property that ran it, then
    // the read goes on to its default.
    EXPECT_EQ(
        events,
        QStringList({"Name.GetKeyInfo -2147220991 Unable to open Key", "Name.Key -2147220991 Unable to open Key"}));

    putText(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil", "Empty", "");
    putText(".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil", "Mode", "2");
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"Missing", "dflt"}, {"Empty", "dflt"}, {"Mode", "2"}, {"mODE", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRegistry().GetRegistryValue(Users, settingsKey, c.name, "dflt"), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(CRegistry().ValueExists(Users, settingsKey, "mode"));
    // A value with empty data counts as absent, in line with the default that "Empty" gave above.
    EXPECT_FALSE(CRegistry().ValueExists(Users, settingsKey, "Empty"));
}

// Values of other types are passed over and the strings after them still load; data without a
// terminating zero keeps its last character.
TEST_F(CRegistryTest, NonStringValuesArePassedOverAndDataIsKeptWhole)
{
    const char* key = ".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil";
    const DWORD number = 7;
    put(key, "Counter", regtype::REG_DWORD, &number, sizeof number);
    putText(key, "ProgramMode", "3");
    // Three bytes and no zero: a reader that always dropped the last byte would return "ab".
    put(key, "NoZero", regtype::REG_SZ, "abc", 3);
    put(key, "Expand", regtype::REG_EXPAND_SZ, "%TEMP%", 7);
    putText(key, "TruncateStrings", "1");

    CRegistry registry;
    EXPECT_EQ(registry.GetRegistryValue(Users, settingsKey, "ProgramMode", ""), QStringLiteral("3"));
    // Five values were written. The number and the expandable string are left out, and the three
    // strings are numbered from 0 without gaps.
    EXPECT_EQ(registry.ValueCount(), 3);
    EXPECT_EQ(registry.GetName(0), QStringLiteral("ProgramMode"));
    EXPECT_EQ(registry.GetName(2), QStringLiteral("TruncateStrings"));
    EXPECT_EQ(CRegistry().GetRegistryValue(Users, settingsKey, "NoZero", ""), QStringLiteral("abc"));
    EXPECT_EQ(CRegistry().GetRegistryValue(Users, settingsKey, "TruncateStrings", ""), QStringLiteral("1"));
    EXPECT_EQ(CRegistry().GetRegistryValue(Users, settingsKey, "Expand", "none"), QStringLiteral("none"));
}

// One object reading two keys answers each from its own key only.
TEST_F(CRegistryTest, ALaterLoadKeepsNoRowsOfAnEarlierKey)
{
    putText("First", "A", "from first");
    putText("First", "B", "b");
    putText("Second", "C", "from second");
    CRegistry registry;
    EXPECT_EQ(registry.GetRegistryValue(Users, "First", "A", "dflt"), QStringLiteral("from first"));
    // "A" exists only in the first key. Rows left over from that load would answer "from first"
    // here.
    EXPECT_EQ(registry.GetRegistryValue(Users, "Second", "A", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(registry.GetRegistryValue(Users, "Second", "C", "dflt"), QStringLiteral("from second"));
    EXPECT_EQ(registry.ValueCount(), 1);
    // Index 1 is past the end now that one row is loaded, and gives an empty name instead of an
    // error.
    EXPECT_EQ(registry.GetName(1), QString());
}

// A key that cannot be created: every level reports through the event, and the save answers
// false without writing anything.
TEST_F(CRegistryTest, AKeyThatCannotBeCreatedFailsTheSaveThroughTheErrorEvent)
{
    CRegistry registry;
    listen(registry);
    // The path holds two backslashes in a row, so there is an empty key name between "Bad" and
    // "Path".
    EXPECT_FALSE(registry.SaveRegistryValue(Users, QStringLiteral("Bad\\\\Path"), "Name", "value"));
    // Stops the test before the indexed reads below if there are too few events. Events between
    // the third and the last are left unchecked.
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events[0], QStringLiteral("Name.CreateEx -2147220983 Unknown Error: 161"));
    EXPECT_EQ(events[1], QStringLiteral("Name.GetKeyInfo -2147220983 Unknown Error: 161"));
    EXPECT_EQ(events[2], QStringLiteral("Name.Key -2147220991 Unable to open Key"));
    EXPECT_EQ(events.last(), QStringLiteral("Name.OpenKey -2147220983 Unknown Error: 161"));
    // Not even the first part of the path is left behind.
    EXPECT_FALSE(keyExists("Bad"));

    // Without a handler the failures pass unseen.
    EXPECT_FALSE(CRegistry().SaveRegistryValue(Users, QStringLiteral("Bad\\\\Path"), "Name", "value"));
}

TEST_F(CRegistryTest, SubKeysAreListedAfterTheEmptyFirstEntry)
{
    putText("Parent\\One", "x", "1");
    putText("Parent\\Two", "x", "1");
    CRegistry registry;
    // Called only for its side effect: loading the key also collects its subkeys. The value "x"
    // lies in the subkeys, not in "Parent" itself.
    registry.GetRegistryValue(Users, "Parent", "x", "");
    EXPECT_EQ(registry.SubKeyCount(), 2);
    EXPECT_EQ(registry.GetSubKey(0), QStringLiteral("One"));
    EXPECT_EQ(registry.GetSubKey(1), QStringLiteral("Two"));
    // Subkeys are numbered from 0, so with two of them index 2 is past the end and gives an empty
    // string.
    EXPECT_EQ(registry.GetSubKey(2), QString());
}

} // namespace
