/*
 * Reads and writes string values under one registry key at a time, with the root and the key path
 * kept as state. Setting the key loads its string values and sub-key names into memory and closes
 * the handle, so lookups are answered from that copy, while a write opens the key again. The root
 * therefore has to be set before the key. Failures go through a step runner to a handler that
 * reports them to m_onError and then either goes on or throws a new error to the calling method.
 */
#include "listener/shell/CRegistry.h"

#include "listener/registration/ErrorRecord.h"

#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/win32/Registry.h"

#include <QByteArray>

namespace listener {

namespace {

using namespace win32;

constexpr REGSAM AccessRootOpen = 0x1F;
constexpr REGSAM AccessRead = 0x19;
constexpr REGSAM AccessCreate = 0x3F;
constexpr REGSAM AccessWrite = 6;

// These two share a number, so only the description tells them apart.
constexpr int32_t ErrorCannotOpenParent = static_cast<int32_t>(0x80040201u);
constexpr int32_t ErrorUnableToOpenKey = static_cast<int32_t>(0x80040201u);
constexpr int32_t ErrorUnknown = static_cast<int32_t>(0x80040209u);
constexpr int32_t ErrorUnableToCreateKey = 1000;

constexpr LONG BadKey = 1010;
constexpr LONG MoreData = 234;

QString label(const char* procedure)
{
    return QStringLiteral("Name.") + QString::fromUtf8(procedure);
}

} // namespace

CRegistry::CRegistry()
{
    // The class's own start: a new object creates keys it opens, starts on HKEY_LOCAL_MACHINE
    // (which opens nothing while Key is empty), and keeps one empty sub-key entry in front.
    m_autoCreate = true;
    setRoot(static_cast<uint32_t>(HKEY_LOCAL_MACHINE));
    m_subKeys.append(QString());
}

CRegistry::~CRegistry()
{
    // A handle can still be open here, since setRoot leaves the key open once a key path is set.
    if (m_handle != HKEY{})
        RegCloseKey(m_handle);
}

// Reads the current vb::Err, so it has to run before another error replaces that one. Without a
// callback the failure is dropped silently.
void CRegistry::raiseError(const QString& procedureLabel)
{
    if (!m_onError)
        return;
    const vb::ErrObject& err = vb::Err();
    m_onError(currentDateText(), currentTimeText(), QString::number(err.Number()), err.Description(), procedureLabel);
}

// ResumeNext makes the runner skip the failed step and carry on, so results keep the value they
// had before it.
int CRegistry::ErrorHandler(const QString& procedureLabel)
{
    raiseError(procedureLabel);
    return vb::ResumeNext;
}

// setRoot and setKey deal with their own failures and go on, so a key that cannot be opened shows
// up here as false from SetValue. A missing key is created only while m_autoCreate is true.
bool CRegistry::SaveRegistryValue(uint32_t root, const QString& keyPath, const QString& name, const QString& value)
{
    bool result = false;
    // The first failure ends the save with false.
    vb::StepRunner proc(label("SaveRegistryValue"), [this](const QString& l) {
        raiseError(l);
        return 0;
    });
    proc.step([&] { setRoot(root); });
    proc.step([&] { setKey(keyPath); });
    proc.step([&] { result = SetValue(name, value); });
    return !proc.left() && result;
}

QString CRegistry::GetRegistryValue(uint32_t root, const QString& keyPath, const QString& name,
                                    const QString& defaultValue)
{
    QString result = defaultValue;
    vb::StepRunner proc(label("GetRegistryValue"), [this](const QString& l) { return ErrorHandler(l); });
    // Reading never creates the key.
    setAutoCreate(false);
    proc.step([&] { setRoot(root); });
    proc.step([&] { setKey(keyPath); });
    QString found;
    proc.step([&] { found = GetValue(name); });
    // An empty stored string cannot be told from a missing value: both give the default.
    if (!found.isEmpty())
        result = found;
    return result;
}

bool CRegistry::ValueExists(uint32_t root, const QString& keyPath, const QString& name)
{
    bool exists = false;
    vb::StepRunner proc(label("ValueExists"), [this](const QString& l) { return ErrorHandler(l); });
    // The setting outlasts the call: later calls on this object do not create keys until it is
    // turned on again.
    setAutoCreate(false);
    proc.step([&] { setRoot(root); });
    proc.step([&] { setKey(keyPath); });
    // Only a non-empty REG_SZ value counts as existing, because the load passes over other types
    // and GetValue answers a missing name with an empty string.
    proc.step([&] { exists = !GetValue(name).isEmpty(); });
    return exists;
}

QString CRegistry::GetName(int16_t row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_values.size())
        return {};
    return m_values[static_cast<size_t>(row)].name;
}

QString CRegistry::GetSubKey(int16_t index) const
{
    // Entry 0 is the empty one from the constructor, so index 0 reads entry 1.
    const qsizetype entry = qsizetype(index) + 1;
    if (index < 0 || entry >= m_subKeys.size())
        return {};
    return m_subKeys[entry];
}

// Opens the current key path under the new root but loads nothing; the values in memory change
// only when setKey runs.
void CRegistry::setRoot(uint32_t root)
{
    vb::StepRunner proc(label("Root"), [this](const QString& l) { return ErrorHandler(l); });
    m_root = root;
    proc.step([&] { OpenKey(AccessRootOpen); });
}

void CRegistry::setKey(const QString& key)
{
    vb::StepRunner proc(label("Key"), [this](const QString& l) { return ErrorHandler(l); });
    m_key = key;
    proc.step([&] { GetKeyInfo(); });
}

bool CRegistry::OpenKey(REGSAM access)
{
    bool opened = false;
    vb::StepRunner proc(label("OpenKey"), [this](const QString& l) { return ErrorHandler(l); });
    if (m_key.isEmpty() || m_root == 0) {
        m_handle = HKEY{};
        return false;
    }
    proc.step([&] { CloseKey(); });
    // With m_autoCreate on, `access` is not used: CreateEx asks for AccessCreate instead. A
    // failure there is thrown and reported, while a failed RegOpenKeyExA below just gives false.
    if (m_autoCreate) {
        proc.step([&] {
            const int16_t disposition = CreateEx();
            opened = disposition == regoption::REG_CREATED_NEW_KEY || disposition == regoption::REG_OPENED_EXISTING_KEY;
        });
    } else {
        proc.step([&] {
            const QByteArray path = m_key.toUtf8();
            opened = RegOpenKeyExA(static_cast<HKEY>(m_root), path.constData(), 0, access, &m_handle) == 0;
        });
    }
    return opened;
}

int16_t CRegistry::CreateEx()
{
    LONG code = 0;
    int16_t disposition = 0;
    // Whatever went wrong, the caller receives "Unknown Error" with the call's result, after
    // the event has reported the first failure.
    vb::StepRunner proc(label("CreateEx"), [this, &code](const QString& l) -> int {
        raiseError(l);
        throw vb::Error(ErrorUnknown, QStringLiteral("Unknown Error: ") + QString::number(code),
                        QStringLiteral("CreateEx"));
    });
    proc.step([&] {
        const QByteArray path = m_key.toUtf8();
        DWORD created = 0;
        code = RegCreateKeyExA(static_cast<HKEY>(m_root), path.constData(), 0, "1", regoption::REG_OPTION_NON_VOLATILE,
                               AccessCreate, nullptr, &m_handle, &created);
        if (code == BadKey)
            throw vb::Error(ErrorCannotOpenParent, QStringLiteral("Cannot Open Parent Key"),
                            QStringLiteral("CreateEx"));
        if (code != 0)
            throw vb::Error(ErrorUnknown, QStringLiteral("Unknown Error: ") + QString::number(code),
                            QStringLiteral("CreateEx"));
        disposition = static_cast<int16_t>(created);
    });
    return disposition;
}

void CRegistry::CloseKey()
{
    if (m_handle != HKEY{}) {
        RegCloseKey(m_handle);
        // Clearing the handle makes a second call harmless and keeps the destructor from closing
        // it twice.
        m_handle = HKEY{};
    }
}

void CRegistry::GetKeyInfo()
{
    // A key that cannot be opened or created reaches the caller as "Unable to open Key".
    vb::StepRunner proc(label("GetKeyInfo"), [this](const QString& l) -> int {
        raiseError(l);
        throw vb::Error(ErrorUnableToOpenKey, QStringLiteral("Unable to open Key"), QStringLiteral("GetKeyInfo"));
    });
    proc.step([&] { CloseKey(); });
    proc.step([&] {
        if (!m_autoCreate) {
            const QByteArray path = m_key.toUtf8();
            if (RegOpenKeyExA(static_cast<HKEY>(m_root), path.constData(), 0, AccessRead, &m_handle) != 0)
                throw vb::Error(ErrorUnableToOpenKey, QStringLiteral("Unable to open Key"),
                                QStringLiteral("GetKeyInfo"));
        } else if (CreateEx() == 0) {
            throw vb::Error(ErrorUnableToCreateKey, QStringLiteral("Unable to create Key"),
                            QStringLiteral("GetKeyInfo"));
        }
    });

    // The longest lengths found here size the buffers of both loops below.
    DWORD subKeys = 0, longestSubKey = 0, values = 0, longestName = 0, longestData = 0;
    proc.step([&] {
        char className[26] = {};
        DWORD classSize = 25;
        const LONG code = RegQueryInfoKeyA(m_handle, className, &classSize, nullptr, &subKeys, &longestSubKey, nullptr,
                                           &values, &longestName, &longestData, nullptr, nullptr);
        if (code != 0)
            throw vb::Error(5, QStringLiteral("Unable to read the key's information (%1)").arg(code),
                            QStringLiteral("GetKeyInfo"));
    });

    // Each load starts from an empty table, so no row of an earlier load or key can answer.
    m_values.clear();
    proc.step([&] {
        for (DWORD index = 0;; ++index) {
            DWORD type = 0;
            DWORD probeName = 0;
            DWORD probeData = 0;
            // This first call passes no buffers and only learns the type. MoreData is therefore an
            // expected answer, not a failure.
            LONG code = RegEnumValueA(m_handle, index, nullptr, &probeName, nullptr, &type, nullptr, &probeData);
            if (code != 0 && code != MoreData)
                break; // 259 at the end, or a handle that no longer answers
            // Other types are passed over; the strings after them still load.
            if (type != regtype::REG_SZ)
                continue;
            QByteArray name(static_cast<qsizetype>(longestName) + 1, '\0');
            QByteArray data(static_cast<qsizetype>(longestData) + 1, '\0');
            // The sizes go in as capacity and come back as actual length, so they are set anew for
            // each value. With a longest name of 8, 9 goes in; for a name of four bytes 4 comes
            // back, and truncate drops the rest.
            DWORD nameSize = longestName + 1;
            DWORD dataSize = longestData + 1;
            code = RegEnumValueA(m_handle, index, name.data(), &nameSize, nullptr, &type,
                                 reinterpret_cast<BYTE*>(data.data()), &dataSize);
            // A value that cannot be read ends the loop; the rows loaded before it are kept.
            if (code != 0)
                break;
            name.truncate(nameSize);
            data.truncate(dataSize);
            // The terminating zero is stripped when the writer stored one.
            if (data.endsWith('\0'))
                data.chop(1);
            m_values.push_back(Row{QString::fromUtf8(name), QString::fromUtf8(data)});
        }
    });
    m_valueCount = static_cast<int16_t>(m_values.size());

    int16_t appended = 0;
    proc.step([&] {
        for (DWORD index = 0;; ++index) {
            QByteArray name(static_cast<qsizetype>(longestSubKey) + 1, '\0');
            DWORD nameSize = longestSubKey + 1;
            if (RegEnumKeyExA(m_handle, index, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr) != 0)
                break;
            name.truncate(nameSize);
            m_subKeys.append(QString::fromUtf8(name));
            ++appended;
        }
    });
    m_subKeyCount = appended;
    // Lookups need only the copies in memory, so the handle is not held between calls.
    CloseKey();
}

// Searches the loaded copy, ignoring case as the registry does for value names. A value written by
// SetValue is not found until setKey loads the key again.
QString CRegistry::GetValue(const QString& name)
{
    for (const Row& row : m_values) {
        if (row.name.compare(name, Qt::CaseInsensitive) == 0)
            return row.data;
    }
    return {};
}

bool CRegistry::SetValue(const QString& name, const QString& data)
{
    bool written = false;
    vb::StepRunner proc(label("SetValue"), [this](const QString& l) { return ErrorHandler(l); });
    bool opened = false;
    // The load closed its handle, so the key is opened again here, with write access.
    proc.step([&] { opened = OpenKey(AccessWrite); });
    if (!opened)
        return false;
    proc.step([&] {
        const QByteArray valueName = name.toUtf8();
        // The byte count takes the terminating zero with it.
        const QByteArray bytes = data.toUtf8();
        // "abc" is stored as 4 bytes and an empty string as 1.
        written = RegSetValueExA(m_handle, valueName.constData(), 0, regtype::REG_SZ,
                                 reinterpret_cast<const BYTE*>(bytes.constData()), static_cast<DWORD>(bytes.size() + 1))
            == 0;
    });
    // This step runs even when the write has thrown, because the handler resumes with the next
    // step.
    proc.step([&] { CloseKey(); });
    return written;
}

} // namespace listener
