/*
 * Lets clients create and delete registry keys and write, read and delete their values. Each
 * member first passes the client's number through predefinedRoot and does nothing in the registry
 * when it is refused. Members that work on a value then hold the key in an OpenKey for the length
 * of the call, while the two that create or delete a key work from the root directly. Results of
 * the registry calls only decide whether to go on; the caller sees Empty for a failure.
 */
#include "common/RegistryFunctions.h"

#include "common/Enumerations.h"
#include "platform/vb/Conversions.h"
#include "platform/win32/Registry.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace TNCommon362 {

namespace {

using win32::DWORD;
using win32::HKEY;

// A root that the client names by its 32-bit value. Only the predefined roots are accepted: any
// other number could be the handle of a key that another part of the process has open.
std::optional<HKEY> predefinedRoot(int32_t value)
{
    // Clients pass the roots as signed numbers, so they arrive negative: -2147483646 becomes
    // 0x80000002 here and passes the range test.
    const auto handle = static_cast<uint32_t>(value);
    if (handle >= 0x80000000u && handle <= 0x80000006u)
        return static_cast<HKEY>(handle);
    return std::nullopt;
}

// A key opened for one member, closed whatever way the member ends.
class OpenKey {
public:
    // Failure to open is not raised; it leaves a null handle, so callers must ask isOpen() before
    // they use handle().
    OpenKey(HKEY root, const QString& path, win32::REGSAM access)
    {
        if (win32::RegOpenKeyExA(root, path.toUtf8().constData(), 0, access, &m_key) != win32::error::SUCCESS)
            m_key = HKEY{};
    }
    ~OpenKey()
    {
        if (isOpen())
            win32::RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool isOpen() const { return m_key != HKEY{}; }
    HKEY handle() const { return m_key; }

private:
    HKEY m_key{};
};

// Reading needs only the right to query; writing the right to set values.
constexpr win32::REGSAM ReadAccess = win32::access::KEY_READ;
constexpr win32::REGSAM WriteAccess = win32::access::KEY_WRITE;

} // namespace

// Works from the root and the path, so no key has to be opened first.
vb::Variant RegistryFunctions::DeleteKey(int32_t lPredefinedKey, const QString& sKeyName) const
{
    if (const auto root = predefinedRoot(lPredefinedKey))
        win32::RegDeleteKeyA(*root, sKeyName.toUtf8().constData());
    return {};
}

vb::Variant RegistryFunctions::DeleteValue(int32_t lPredefinedKey, const QString& sKeyName,
                                           const QString& sValueName) const
{
    if (const auto root = predefinedRoot(lPredefinedKey)) {
        // Lives until the end of this block, so the key is closed after the value is deleted.
        OpenKey key(*root, sKeyName, WriteAccess);
        if (key.isOpen())
            win32::RegDeleteValueA(key.handle(), sValueName.toUtf8().constData());
    }
    return {};
}

// The call opens the key as well as creating it, so the handle it gives has to be closed at once.
// The disposition, which tells a new key from an existing one, is not used.
vb::Variant RegistryFunctions::CreateNewKey(int32_t lPredefinedKey, const QString& sNewKeyName) const
{
    if (const auto root = predefinedRoot(lPredefinedKey)) {
        HKEY key{};
        DWORD disposition = 0;
        if (win32::RegCreateKeyExA(*root, sNewKeyName.toUtf8().constData(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, &key, &disposition)
            == win32::error::SUCCESS)
            win32::RegCloseKey(key);
    }
    return {};
}

vb::Variant RegistryFunctions::SetKeyValue(int32_t lPredefinedKey, const QString& sKeyName, const QString& sValueName,
                                           const vb::Variant& vValueSetting, int32_t lValueType) const
{
    // The value is converted whether or not the key exists, so a bad value always raises.
    std::vector<win32::BYTE> data;
    switch (lValueType) {
    case REG_SZ: {
        // The bytes are stored without a terminator: "abc" takes three. QueryValue goes by the
        // stored size, so it gets the same text back.
        const QByteArray text = vb::CStr(vValueSetting).toUtf8();
        data.assign(text.begin(), text.end());
        break;
    }
    case REG_DWORD: {
        // Stored in the machine's own byte order, as REG_DWORD expects; on a little-endian machine
        // 258 becomes the bytes 2, 1, 0, 0.
        const int32_t number = vb::CLng(vValueSetting);
        const auto* bytes = reinterpret_cast<const win32::BYTE*>(&number);
        data.assign(bytes, bytes + sizeof number);
        break;
    }
    // Another type ends here, before the root is looked at or a key opened.
    default: return {};
    }

    const auto root = predefinedRoot(lPredefinedKey);
    if (!root)
        return {};
    OpenKey key(*root, sKeyName, WriteAccess);
    if (key.isOpen())
        win32::RegSetValueExA(key.handle(), sValueName.toUtf8().constData(), 0, static_cast<DWORD>(lValueType),
                              data.data(), static_cast<DWORD>(data.size()));
    return {};
}

// Asks twice: the first call has no buffer and only learns the type and size, the second fetches
// the data in the form that the type calls for.
vb::Variant RegistryFunctions::QueryValue(int32_t lPredefinedKey, const QString& sKeyName,
                                          const QString& sValueName) const
{
    const auto root = predefinedRoot(lPredefinedKey);
    if (!root)
        return {};
    OpenKey key(*root, sKeyName, ReadAccess);
    if (!key.isOpen())
        return {};
    const QByteArray name = sValueName.toUtf8();

    DWORD type = 0;
    DWORD size = 0;
    if (win32::RegQueryValueExA(key.handle(), name.constData(), nullptr, &type, nullptr, &size)
        != win32::error::SUCCESS)
        return {};
    switch (type) {
    case REG_SZ: {
        QByteArray text(static_cast<qsizetype>(size), '\0');
        // size goes in as the room in the buffer and comes out as the number of bytes read, which
        // is the length the text is then built with.
        if (win32::RegQueryValueExA(key.handle(), name.constData(), nullptr, &type,
                                    reinterpret_cast<win32::BYTE*>(text.data()), &size)
            != win32::error::SUCCESS)
            return {};
        // Every stored byte comes back, a stored terminator as a last null character.
        return QString::fromUtf8(text.constData(), static_cast<qsizetype>(size));
    }
    case REG_DWORD: {
        int32_t number = 0;
        // Offers room for exactly four bytes, so a longer stored value makes the call fail and
        // gives Empty.
        DWORD numberSize = sizeof number;
        if (win32::RegQueryValueExA(key.handle(), name.constData(), nullptr, &type,
                                    reinterpret_cast<win32::BYTE*>(&number), &numberSize)
            != win32::error::SUCCESS)
            return {};
        // The number is signed: a stored 0xFFFFFFFF comes back as -1.
        return number;
    }
    default: return {};
    }
}

const com::MemberTable& RegistryFunctions::members() const
{
    using com::Args;
    using com::Param;
    const Param root{QStringLiteral("lPredefinedKey"), true};
    const Param keyName{QStringLiteral("sKeyName"), true};
    const Param valueName{QStringLiteral("sValueName"), true};
    // Built on the first call and used for every object afterwards; the lambdas convert the
    // arguments to the types that the members take.
    static const com::MemberTable table =
        com::Members<RegistryFunctions>()
            .method("DeleteKey", {root, keyName},
                    [](RegistryFunctions& self, Args a) { return self.DeleteKey(vb::CLng(a[0]), vb::CStr(a[1])); })
            .method("DeleteValue", {root, keyName, valueName},
                    [](RegistryFunctions& self, Args a) {
                        return self.DeleteValue(vb::CLng(a[0]), vb::CStr(a[1]), vb::CStr(a[2]));
                    })
            .method("CreateNewKey", {root, {QStringLiteral("sNewKeyName"), true}},
                    [](RegistryFunctions& self, Args a) { return self.CreateNewKey(vb::CLng(a[0]), vb::CStr(a[1])); })
            .method("SetKeyValue",
                    {root,
                     keyName,
                     valueName,
                     {QStringLiteral("vValueSetting"), true},
                     {QStringLiteral("lValueType"), true}},
                    [](RegistryFunctions& self, Args a) {
                        // a[3] goes on unconverted because the value type in a[4] decides whether
                        // it becomes text or a number.
                        return self.SetKeyValue(vb::CLng(a[0]), vb::CStr(a[1]), vb::CStr(a[2]), a[3], vb::CLng(a[4]));
                    })
            .method("QueryValue", {root, keyName, valueName}, [](RegistryFunctions& self, Args a) {
                return self.QueryValue(vb::CLng(a[0]), vb::CStr(a[1]), vb::CStr(a[2]));
            });
    return table;
}

} // namespace TNCommon362
