#include "listener/shell/StoredSettings.h"

#include "listener/shell/CRegistry.h"

#include "platform/vb/StepRunner.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryStore.h"

namespace listener {

namespace {

// The answer that ends a procedure at its first failure.
constexpr int LeaveProcedure = 0;

constexpr uint32_t ReadAccess = 0x20019;

} // namespace

const char* StoredSettings::name(Setting setting)
{
    static const char* const names[Count] = {
        "ProgramMode",     "TemplateStore",           "ControlConnectionString", "PlanningConnectionString",
        "DataServerPath",  "DataDictionaryInstalled", "DDConnectionString",      "ControlAppCode",
        "PlanningAppCode", "TruncateStrings",         "DestinationDatabase",
    };
    return names[setting];
}

bool StoredSettings::load(Holder& holder)
{
    vb::StepRunner proc(QStringLiteral("frmMain.LoadSettings"), [&holder](const QString& label) {
        holder.ErrorHandler(label);
        return LeaveProcedure;
    });
    CRegistry registry;
    const auto stored = [&](Setting setting) {
        return registry.GetRegistryValue(m_root, m_key, QString::fromUtf8(name(setting)), QString());
    };
    m_unloaded.fill(false);
    for (int index = 0; index < Count; ++index) {
        const auto setting = static_cast<Setting>(index);
        if (proc.left()) {
            // Not reached: a value stored for it is kept by the saves until the setting changes.
            if (!stored(setting).isEmpty()) {
                m_unloaded[setting] = true;
                m_textAfterLoad[setting] = holder.settingText(setting);
            }
            continue;
        }
        // The setting that fails to load is not kept: what is stored for it cannot be used.
        proc.step([&] { holder.loadSetting(setting, stored(setting)); });
    }
    return !proc.left();
}

void StoredSettings::keepAllStored(Holder& holder)
{
    for (int index = 0; index < Count; ++index) {
        m_unloaded[static_cast<size_t>(index)] = true;
        m_textAfterLoad[static_cast<size_t>(index)] = holder.settingText(static_cast<Setting>(index));
    }
}

bool StoredSettings::save(Holder& holder)
{
    vb::StepRunner proc(QStringLiteral("frmMain.SaveSettings"), [&holder](const QString& label) {
        holder.ErrorHandler(label);
        return LeaveProcedure;
    });
    CRegistry registry;
    const Setting order[] = {ProgramMode,     TemplateStore, ControlConnection, PlanningConnection,
                             DataServerPath,  DDInstalled,   DDConnection,      ControlAppCode,
                             PlanningAppCode, Destination,   TruncateStrings};
    for (const Setting setting : order) {
        proc.step([&] {
            const QString text = holder.settingText(setting);
            if (m_unloaded[setting]) {
                if (text == m_textAfterLoad[setting])
                    return;
                m_unloaded[setting] = false;
            }
            registry.SaveRegistryValue(m_root, m_key, QString::fromUtf8(name(setting)), text);
        });
    }
    return !proc.left();
}

QString StoredSettings::unreadable() const
{
    // A key that is not there yet is a first start; a store that cannot be opened or read is
    // not, and its settings must not be taken for empty ones.
    win32::HKEY key{};
    const QByteArray path = m_key.toUtf8();
    const win32::LONG opened =
        win32::RegOpenKeyExA(static_cast<win32::HKEY>(m_root), path.constData(), 0, ReadAccess, &key);
    if (opened == win32::error::SUCCESS) {
        win32::RegCloseKey(key);
        return {};
    }
    if (opened == win32::error::FILE_NOT_FOUND)
        return {};
    const std::string& why = win32::RegistryStore::lastError();
    return why.empty() ? QStringLiteral("registry error %1").arg(opened) : QString::fromStdString(why);
}

} // namespace listener
