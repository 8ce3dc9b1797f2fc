#pragma once
#include "platform/win32/RegistryConstants.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace listener {

// The listener's wrapper over the narrow registry calls. It reads a key by loading the key's
// string values into a table and looks names up there, without case. Failures are reported
// through the Error event, which the listener never handles, and not through the error log.
//
// The listener uses the three public operations, each time on a fresh object:
//   SaveRegistryValue  creates the key when it is missing (class text "1") and writes a REG_SZ
//                      value whose byte count includes the terminating zero;
//   GetRegistryValue   never creates the key; a missing key, a missing value and a value with
//                      empty data all give the default;
//   ValueExists        true when the value is there with data.
//
// Values of any other type than REG_SZ are passed over, and every load starts from an empty
// table, so a value's data never comes from an earlier load or another key.
class CRegistry {
public:
    // Error(date, time, number, description, label); labels read "Name.<procedure>".
    using ErrorEvent = std::function<void(const QString& date, const QString& time, const QString& number,
                                          const QString& description, const QString& label)>;

    CRegistry();
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    bool SaveRegistryValue(uint32_t root, const QString& keyPath, const QString& name, const QString& value);
    QString GetRegistryValue(uint32_t root, const QString& keyPath, const QString& name, const QString& defaultValue);
    bool ValueExists(uint32_t root, const QString& keyPath, const QString& name);

    // WithEvents: the one handler of the Error event; none by default.
    void onError(ErrorEvent handler) { m_onError = std::move(handler); }

    // The state of the last load.
    int16_t ValueCount() const { return m_valueCount; }
    int16_t SubKeyCount() const { return m_subKeyCount; }
    uint32_t Root() const { return m_root; }
    const QString& Key() const { return m_key; }
    bool AutoCreate() const { return m_autoCreate; }
    // A row's name, "" outside the table (row 0 is the first).
    QString GetName(int16_t row) const;
    // The n-th sub-key name counted from 0, "" outside the list.
    QString GetSubKey(int16_t index) const;

private:
    struct Row {
        QString name;
        QString data;
    };

    int ErrorHandler(const QString& label);
    void raiseError(const QString& label);

    void setRoot(uint32_t root);
    void setKey(const QString& key);
    void setAutoCreate(bool on) { m_autoCreate = on; }

    bool OpenKey(win32::REGSAM access);
    int16_t CreateEx();
    void CloseKey();
    void GetKeyInfo();
    QString GetValue(const QString& name);
    bool SetValue(const QString& name, const QString& data);

    uint32_t m_root = 0;
    QString m_key;
    bool m_autoCreate = true;
    win32::HKEY m_handle{};
    std::vector<Row> m_values;
    QStringList m_subKeys;
    int16_t m_valueCount = 0;
    int16_t m_subKeyCount = 0;
    ErrorEvent m_onError;
};

} // namespace listener
