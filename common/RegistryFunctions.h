#pragma once
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace TNCommon362 {

// Keys and values under the predefined registry roots (RegistryRoots). Failures of the
// registry are never reported: a missing key or value, a refused access or a root that is not
// one of the predefined handles leave the registry as it was and give Empty. Text travels as
// UTF-8, so any text is stored and read back as it was. No state; every key opened is closed
// before the member returns.
class RegistryFunctions : public com::Object {
public:
    // Deletes the key; a key that has subkeys stays.
    vb::Variant DeleteKey(int32_t lPredefinedKey, const QString& sKeyName) const;
    vb::Variant DeleteValue(int32_t lPredefinedKey, const QString& sKeyName, const QString& sValueName) const;
    // Creates the key with the missing keys along its path, or leaves an existing one.
    vb::Variant CreateNewKey(int32_t lPredefinedKey, const QString& sNewKeyName) const;
    // Writes a REG_SZ (1) or REG_DWORD (4) value into an existing key; never creates the key,
    // and writes nothing for another type. Raises the conversion errors of vValueSetting
    // (13, 94, and 6 for a REG_DWORD outside the signed 32-bit range) before anything is written.
    vb::Variant SetKeyValue(int32_t lPredefinedKey, const QString& sKeyName, const QString& sValueName,
                            const vb::Variant& vValueSetting, int32_t lValueType) const;
    // A String for REG_SZ (a terminator that the writer stored comes back as a last null
    // character), a Long for REG_DWORD, Empty for anything else or nothing.
    vb::Variant QueryValue(int32_t lPredefinedKey, const QString& sKeyName, const QString& sValueName) const;

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("RegistryFunctions"); }
};

} // namespace TNCommon362
