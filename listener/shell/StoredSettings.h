#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <utility>

namespace listener {

// The listener's settings kept in the registry, under HKEY_USERS and the window's key, and
// what a load that ended early or could not read the store leaves to the saves.
//
// A load ends at its first failure. The settings it did not reach while the registry held a
// value for them are noted with their text right after that load: a save leaves those stored
// values alone until the setting is changed, so an early end of the load never wipes the later
// settings. When the store itself cannot be read, every setting is noted so.
class StoredSettings {
public:
    // One setting, in the order of the load.
    enum Setting : int {
        ProgramMode,
        TemplateStore,
        ControlConnection,
        PlanningConnection,
        DataServerPath,
        DDInstalled,
        DDConnection,
        ControlAppCode,
        PlanningAppCode,
        TruncateStrings,
        Destination,
        Count
    };

    // What the settings are loaded into and saved from: the main window.
    class Holder {
    public:
        virtual ~Holder() = default;
        // The window's error routine.
        virtual int ErrorHandler(const QString& label) = 0;
        // Applies a stored text through the property the screen uses.
        virtual void loadSetting(Setting setting, const QString& stored) = 0;
        // The text a setting is saved as.
        virtual QString settingText(Setting setting) = 0;
    };

    StoredSettings(uint32_t root, QString key) : m_root(root), m_key(std::move(key)) { }

    // The value's name in the registry.
    static const char* name(Setting setting);

    // Loads every setting in order, ending at the first failure; false when it ended early.
    bool load(Holder& holder);
    // Notes every setting as not loaded, with its text now: for a store that cannot be read,
    // whose settings must not be saved over unless the user changes one.
    void keepAllStored(Holder& holder);
    // Saves every setting, the destination before the truncation; a noted setting only once
    // its text has changed. Ends at the first failure; false when it ended early.
    bool save(Holder& holder);

    // Why the registry store cannot be read, "" when it can (or holds no settings yet).
    QString unreadable() const;

private:
    uint32_t m_root;
    QString m_key;
    std::array<bool, Count> m_unloaded{};
    std::array<QString, Count> m_textAfterLoad{};
};

} // namespace listener
