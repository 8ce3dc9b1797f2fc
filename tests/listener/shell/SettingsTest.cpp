/*
 * Runs frmMain's LoadSettings and SaveSettings against real values in a registry key. Tests write
 * the key with store, load it into a window and check the window's properties; after a save they
 * read the key back with stored or storedValue. Much of it concerns loads that fail or stop part
 * way: the properties not reached keep their start values, and a later save must not put those
 * over what the key holds. Tests that loop over bad values empty the key and make a new window for
 * each one.
 */
#include "listener/shell/CRegistry.h"
#include "listener/shell/frmMain.h"

#include "RecordingRegistration.h"
#include "ShellTest.h"
#include "tests/fixtures/ScopedEnv.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/com/Object.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextBox.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "BuiltPaths.h"

namespace {

using listener::CRegistry;
using listener::frmMain;
using namespace win32;

// Relative to HKEY_USERS. The window finds its settings here without being told the path, so this
// has to match the key frmMain uses.
const char* const keyPath = ".DEFAULT\\SOFTWARE\\Quorvane\\Portvigil";

class SettingsTest : public shelltest::ShellTest {
protected:
    SettingsTest() { window->setRegistration(std::make_unique<shelltest::RecordingRegistration>(calls)); }

    // Adds to the key or overwrites in it, and leaves values not named in the map alone. The map
    // hands its entries over sorted by name, so that is the order they are first written in,
    // whatever order the caller listed them. A failed assertion leaves only this function, and the
    // test goes on.
    static void store(const std::map<std::string, std::string>& values)
    {
        HKEY handle{};
        ASSERT_EQ(
            RegCreateKeyExA(HKEY_USERS, keyPath, 0, nullptr, 0, access::KEY_ALL_ACCESS, nullptr, &handle, nullptr), 0);
        // The size counts the closing null that REG_SZ data carries: "TC" is written as 3 bytes
        // and an empty string as 1.
        for (const auto& [name, value] : values)
            RegSetValueExA(handle, name.c_str(), 0, regtype::REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
        RegCloseKey(handle);
    }

    // Every value under the settings key, in the order they were first written.
    static std::vector<std::pair<std::string, std::string>> stored()
    {
        std::vector<std::pair<std::string, std::string>> values;
        HKEY handle{};
        // A key that does not exist gives an empty list, the same as a key without values.
        if (RegOpenKeyExA(HKEY_USERS, keyPath, 0, access::KEY_READ, &handle) != 0)
            return values;
        // Ends at the first call that does not succeed, normally when the index passes the last
        // value. An entry too big for the buffers ends it too, so test names must stay within 63
        // characters and data within 256 bytes with the null.
        for (DWORD index = 0;; ++index) {
            char name[64] = {};
            char data[256] = {};
            // Both sizes are set again on each turn because the call replaces them with the
            // lengths it found; a short name would otherwise shrink the room for the next one.
            DWORD nameSize = sizeof name;
            DWORD dataSize = sizeof data;
            if (RegEnumValueA(handle, index, name, &nameSize, nullptr, nullptr, reinterpret_cast<BYTE*>(data),
                              &dataSize)
                != 0)
                break;
            values.emplace_back(name, data);
        }
        RegCloseKey(handle);
        return values;
    }

    static std::string storedValue(const char* name)
    {
        for (const auto& [key, value] : stored())
            if (key == name)
                return value;
        return "<none>";
    }

    // Declared before window, so it is built first and destroyed last; the constructor body passes
    // it to the window's registration once both exist.
    QStringList calls;
    std::unique_ptr<frmMain> window = std::make_unique<frmMain>();
};

// A complete set of values that load. Tests copy it before spoiling an entry, and compare against
// it to see that stored text survived. ProgramMode 3 needs the fake listener library registered;
// without it the mode ends as -1.
const std::map<std::string, std::string> fullSettings = {
    {"ProgramMode", "3"},
    {"TemplateStore", "C:\\Templates"},
    {"ControlConnectionString", "Provider=SQLite;Data Source=control.db"},
    {"PlanningConnectionString", "Provider=SQLite;Data Source=planning.db;Password=pw"},
    {"DataServerPath", "zuduzuru-server"},
    {"DataDictionaryInstalled", "1"},
    {"DDConnectionString", "Provider=SQLite;Data Source=dd.db"},
    {"ControlAppCode", "TC"},
    {"PlanningAppCode", "TP"},
    {"TruncateStrings", "255"},
    {"DestinationDatabase", "2"},
};

TEST_F(SettingsTest, EverySettingLoadsThroughItsProperty)
{
    com::registerLibrary(QStringLiteral(SHELLTEST_FAKE_LISTENER_LIBRARY));
    store(fullSettings);
    window->LoadSettings();

    EXPECT_EQ(window->ProgramMode(), 3);
    EXPECT_TRUE(window->DGate());
    EXPECT_EQ(window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(), QStringLiteral("Monitoring......."));
    EXPECT_EQ(window->txtApplicationStore()->Text(), QStringLiteral("C:\\Templates"));
    EXPECT_EQ(window->ControlConnectionString(), QStringLiteral("Provider=SQLite;Data Source=control.db"));
    EXPECT_EQ(window->PlanningConnectionString(),
              QStringLiteral("Provider=SQLite;Data Source=planning.db;Password=pw"));
    EXPECT_EQ(window->txtDataServerPath()->Text(), QStringLiteral("zuduzuru-server"));
    EXPECT_EQ(window->DDInstalled(), 1);
    EXPECT_EQ(window->DDConnectionString(), QStringLiteral("Provider=SQLite;Data Source=dd.db"));
    EXPECT_EQ(window->ControlAppCode(), QStringLiteral("TC"));
    // The stored 255 is the largest byte the setting accepts, yet the property reads 1.
    EXPECT_EQ(window->TruncateStrings(), 1);
    // The planning destination shows its own string, masked, and code, and lists its templates.
    EXPECT_EQ(window->DestinationDatabase(), 2);
    EXPECT_EQ(window->txtConnectionString()->Text(),
              QStringLiteral("Provider=SQLite;Data Source=planning.db;Password=****;"));
    EXPECT_EQ(window->txtCurrentApplicationCode()->Text(), QStringLiteral("TP"));
    EXPECT_EQ(window->fleTemplates()->Pattern(), QStringLiteral("DGPP*.csv"));
    EXPECT_EQ(window->variables().m_strSchemaQuery, QStringLiteral("Select Top 10 * From Planning_Applications"));
}

TEST_F(SettingsTest, ValueNamesAreFoundInAnyLetterCase)
{
    // Mode 1 loads although no listener library is registered here, unlike mode 3 in fullSettings.
    store({{"PROGRAMMODE", "1"},
           {"templatestore", "C:\\T"},
           {"dataDictionaryInstalled", "0"},
           {"TRUNCATESTRINGS", "0"},
           {"destinationdatabase", "1"},
           {"controlappcode", "TC"}});
    window->LoadSettings();
    EXPECT_EQ(window->ProgramMode(), 1);
    EXPECT_EQ(window->TemplateStore(), QStringLiteral("C:\\T"));
    EXPECT_EQ(window->DestinationDatabase(), 1);
    // Destination 1 takes the control code as the current one; destination 2, in the full load,
    // takes the planning code "TP".
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
}

// ZuduZuru missing is the mode write's own failure: the load goes on.
TEST_F(SettingsTest, AMissingListenerLeavesMinusOneAndTheLoadGoesOn)
{
    store(fullSettings);
    window->LoadSettings();
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_FALSE(window->DGate());
    EXPECT_EQ(window->DestinationDatabase(), 2);
    EXPECT_EQ(window->TruncateStrings(), 1);
}

TEST_F(SettingsTest, AFirstStartCreatesTheKeyWithEverySettingInSaveOrder)
{
    window->LoadSettings();
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_EQ(window->DestinationDatabase(), 0);
    window->SaveSettings();
    // Compared as a whole list, so the order counts as well as the text. DestinationDatabase is
    // saved before TruncateStrings, although a load reads them the other way round.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ProgramMode", "-1"},           {"TemplateStore", ""},
        {"ControlConnectionString", ""}, {"PlanningConnectionString", ""},
        {"DataServerPath", ""},          {"DataDictionaryInstalled", "0"},
        {"DDConnectionString", ""},      {"ControlAppCode", ""},
        {"PlanningAppCode", ""},         {"DestinationDatabase", "0"},
        {"TruncateStrings", "0"},
    };
    EXPECT_EQ(stored(), expected);
    // Saving again changes nothing.
    window->SaveSettings();
    EXPECT_EQ(stored(), expected);
}

// A load that ends at a bad number leaves the later settings at their start values; the save
// that follows keeps what is stored for them, writes the mode as -1 and the bad value over.
TEST_F(SettingsTest, ALoadThatEndsEarlyDoesNotWipeTheLaterSettings)
{
    const struct {
        const char* name;
        const char* value;
    } bad[] = {{"DataDictionaryInstalled", "256"},
               {"DataDictionaryInstalled", ""},
               {"DataDictionaryInstalled", "-1"},
               {"DataDictionaryInstalled", "yes"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // Needed because store only adds and overwrites: the save at the end of the previous round
        // left its own values in the key.
        RegDeleteTreeA(HKEY_USERS, keyPath);
        auto settings = fullSettings;
        // Mode 1 needs no registered listener, so the -1 expected after the load comes from the
        // load being cut short, not from a missing component.
        settings["ProgramMode"] = "1";
        settings[c.name] = c.value;
        store(settings);
        frmMain fresh;
        fresh.setRegistration(std::make_unique<shelltest::RecordingRegistration>(calls));
        fresh.LoadSettings();
        EXPECT_EQ(fresh.ProgramMode(), -1);
        // TemplateStore is read before the bad value and keeps what it loaded; DDConnectionString
        // and DestinationDatabase come after it and stay at their start values.
        EXPECT_EQ(fresh.TemplateStore(), QStringLiteral("C:\\Templates"));
        EXPECT_EQ(fresh.DDConnectionString(), QString());
        EXPECT_EQ(fresh.DestinationDatabase(), 0);

        fresh.SaveSettings();
        EXPECT_EQ(storedValue("ProgramMode"), "-1");
        EXPECT_EQ(storedValue("DataDictionaryInstalled"), "0");
        for (const char* kept :
             {"DDConnectionString", "ControlAppCode", "PlanningAppCode", "TruncateStrings", "DestinationDatabase"})
            EXPECT_EQ(storedValue(kept), fullSettings.at(kept)) << kept;

        // A setting changed since is saved after all.
        fresh.setTruncateStrings(1);
        // The start value was 0, so 1 is a real change and replaces the stored "255", while the
        // untouched ControlAppCode still keeps its text.
        fresh.SaveSettings();
        EXPECT_EQ(storedValue("TruncateStrings"), "1");
        EXPECT_EQ(storedValue("ControlAppCode"), "TC");
    }
}

// A store that cannot be read at the start (here one in a folder others could write, which is
// refused) is said on the status bar, and the stop that follows saves nothing over the
// settings it holds.
TEST_F(SettingsTest, AStoreThatCannotBeReadIsSaidAndNotSavedOver)
{
    store(fullSettings);
    const auto before = stored();
    const std::filesystem::path open = dir() / "open";
    std::filesystem::create_directories(open);
    // Write access for everyone is what gets the store refused; with ordinary permissions the load
    // would not fail.
    std::filesystem::permissions(open, std::filesystem::perms::all);
    {
        // Points at the refused store for the load alone. Once the block ends, the save and stored
        // work on the readable store again, so an unchanged key shows that the window held back
        // because of its failed load, not because writing was impossible.
        const quorvane::test::ScopedEnv refused("QUORVANE_REGISTRY", (open / "registry.sqlite3").string());
        window->LoadSettings();
    }
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_TRUE(window->stbStatusBar()
                    ->panel(QStringLiteral("monitoring"))
                    ->Text()
                    .startsWith(QStringLiteral("Settings could not be read: ")))
        << window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text().toStdString();
    window->SaveSettings();
    EXPECT_EQ(stored(), before);

    // A setting the user changes is saved after all.
    window->setTruncateStrings(1);
    window->SaveSettings();
    EXPECT_EQ(storedValue("TruncateStrings"), "1");
    EXPECT_EQ(storedValue("ControlAppCode"), "TC");
}

TEST_F(SettingsTest, ANumberThatIsNotOneEndsTheLoadAtThatSetting)
{
    // The expected values follow the load order. A bad TruncateStrings leaves the destination at
    // 0, but a bad DestinationDatabase comes after TruncateStrings, which has already loaded its
    // 255 as 1. "1.0" is refused although it equals a whole number.
    const struct {
        const char* name;
        const char* value;
        int32_t destination;
        uint8_t truncate;
    } cases[] = {
        {"ProgramMode", "two", 0, 0},
        {"TruncateStrings", "1.0", 0, 0},
        {"DestinationDatabase", "&H2", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeA(HKEY_USERS, keyPath);
        auto settings = fullSettings;
        settings["ProgramMode"] = "1";
        settings[c.name] = c.value;
        store(settings);
        // A new window each round, as properties loaded in an earlier round would hide which ones
        // this load reached.
        frmMain fresh;
        fresh.setRegistration(std::make_unique<shelltest::RecordingRegistration>(calls));
        fresh.LoadSettings();
        // Holds for each row: even when the mode itself is a good "1", a later bad setting leaves
        // it at -1.
        EXPECT_EQ(fresh.ProgramMode(), -1);
        EXPECT_EQ(fresh.DestinationDatabase(), c.destination);
        EXPECT_EQ(fresh.TruncateStrings(), c.truncate);
    }
}

} // namespace
