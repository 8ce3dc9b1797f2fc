/*
 * Puts the Win32 registry calls on top of RegistryStore, which does the reading and writing of
 * keys and values. A handle becomes a store location, a key id and a set of rights, either from a
 * predefined root or from a process-wide table guarded by a mutex. Calls on an open key go through
 * withKey, which checks the handle and its rights before the store is touched, while opening and
 * creating share openBelow, which adds the new handle to the table. RegistryTransaction brackets
 * the calls of one thread between beginBatch and endBatch on the store that was current at its
 * construction.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/RegistryStore.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win32 {

namespace {

using KeyId = RegistryStore::KeyId;

// What a handle stands for. The id means something only inside its own store, so the two travel
// together, and the rights are fixed when the handle is made.
struct OpenKey {
    std::string store;
    KeyId id = 0;
    REGSAM rights = 0;
};

// The keys this process holds open. Numbers are handed out in steps of four, as Windows
// does, and stay below the predefined roots.
class HandleTable {
public:
    // Gives out the next free number: 0x100 first, then 0x104, 0x108 and so on. After 0x7FFFFFFC
    // the count starts again at 0x100, and the loop skips numbers that are still open. A closed
    // number therefore comes back only after a full round, which lets a stale handle fail instead
    // of naming another key.
    HKEY add(OpenKey key)
    {
        std::lock_guard lock(m_mutex);
        do {
            m_next = (m_next + 4 >= 0x80000000u) ? kFirst : m_next + 4;
        } while (m_keys.count(m_next));
        m_keys.emplace(m_next, std::move(key));
        return HKEY{m_next};
    }
    // Copies the entry out under the lock, so the caller works on its own copy without holding the
    // mutex, and a close on another thread cannot pull the entry away from under it.
    bool find(HKEY handle, OpenKey& key)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_keys.find(static_cast<uint32_t>(handle));
        if (found == m_keys.end())
            return false;
        key = found->second;
        return true;
    }
    bool remove(HKEY handle)
    {
        std::lock_guard lock(m_mutex);
        return m_keys.erase(static_cast<uint32_t>(handle)) != 0;
    }

private:
    static constexpr uint32_t kFirst = 0x100;
    std::mutex m_mutex;
    std::unordered_map<uint32_t, OpenKey> m_keys;
    // One step below kFirst, because add() advances before it hands out a number.
    uint32_t m_next = kFirst - 4;
};

// The table is built on first use, which the language makes safe when several threads arrive at
// once.
HandleTable& handles()
{
    static HandleTable table;
    return table;
}

// Adds the specific rights that the generic bits stand for, since useKey tests only specific ones.
// The requested bits stay set as well: GENERIC_READ gives 0x80000000 | 0x20019, which passes a
// check for KEY_QUERY_VALUE (1) but not for KEY_SET_VALUE (2). A request of 0 gives a handle
// without rights, good only for calls that need none.
REGSAM grantedRights(REGSAM desired)
{
    REGSAM rights = desired;
    if (desired & (access::GENERIC_ALL | access::MAXIMUM_ALLOWED))
        rights |= access::KEY_ALL_ACCESS;
    if (desired & access::GENERIC_READ)
        rights |= access::KEY_READ;
    if (desired & access::GENERIC_WRITE)
        rights |= access::KEY_WRITE;
    if (desired & access::GENERIC_EXECUTE)
        rights |= access::KEY_EXECUTE;
    return rights;
}

// The handle's key with the store it lives in, once the handle is known to carry `needed`.
LONG useKey(HKEY handle, REGSAM needed, OpenKey& key, RegistryStore*& store)
{
    // An id of 0 means that the handle is not a root, and only then is the table asked. Table
    // numbers stay below 0x80000000, so the two kinds cannot collide.
    if (const KeyId root = RegistryStore::rootKey(handle))
        key = {RegistryStore::location(), root, access::KEY_ALL_ACCESS};
    else if (!handles().find(handle, key))
        return error::INVALID_HANDLE;
    // All the needed bits must be present; a need of 0 passes for any known handle.
    if ((key.rights & needed) != needed)
        return error::ACCESS_DENIED;
    return RegistryStore::open(key.store, store);
}

// Runs `work` (store, key id) -> code on the handle's key once the handle carries `needed`.
template <class Work>
LONG withKey(HKEY handle, REGSAM needed, Work work)
{
    OpenKey key;
    RegistryStore* store;
    if (LONG rc = useKey(handle, needed, key, store); rc != error::SUCCESS)
        return rc;
    return work(*store, key.id);
}

// Splits a key path into names: "Software\App\" gives "Software" and "App", while null, "" and a
// lone "\" give an empty path, which stands for the key itself. Only one trailing separator is
// dropped, so a path that ends in two leaves an empty last name and is refused.
LONG splitPath(const char* subKey, std::vector<std::string>& path)
{
    path.clear();
    std::string_view rest(subKey ? subKey : "");
    if (!rest.empty() && rest.back() == '\\')
        rest.remove_suffix(1);
    if (rest.empty())
        return error::SUCCESS;
    for (;;) {
        const size_t slash = rest.find('\\');
        const std::string_view name = rest.substr(0, slash);
        if (name.empty())
            return error::BAD_PATHNAME;
        path.emplace_back(name);
        if (slash == std::string_view::npos)
            return error::SUCCESS;
        rest.remove_prefix(slash + 1);
    }
}

std::string valueNameOf(const char* name)
{
    return name ? name : "";
}

// Copies a name with its terminator when the buffer holds both; `size` becomes the
// name's length. False (and nothing changed) when it does not fit.
bool copyName(const std::string& text, char* buffer, DWORD* size)
{
    // The size must exceed the length to leave room for the terminator: "abc" needs 4, and the
    // size then becomes 3.
    if (!buffer || !size || *size <= text.size())
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
    return true;
}

// A class text goes out like a name; with no buffer only its length is answered.
bool copyClass(const std::string& text, char* buffer, DWORD* size)
{
    if (buffer)
        return copyName(text, buffer, size);
    if (size)
        *size = static_cast<DWORD>(text.size());
    return true;
}

// Answers value data the way every query call does: the size always, the bytes when the
// buffer holds them. False when a buffer was given and is too small.
bool copyData(const std::vector<BYTE>& bytes, BYTE* data, DWORD* size)
{
    const auto needed = static_cast<DWORD>(bytes.size());
    bool fits = true;
    if (data) {
        // The capacity has to be compared before the needed size overwrites it below. Callers
        // refuse a buffer without a size beforehand, so the pointer can be read here.
        fits = *size >= needed;
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (fits && needed)
            std::memcpy(data, bytes.data(), needed);
    }
    if (size)
        *size = needed;
    return fits;
}

// Splits the 64-bit count into its low and high halves: 0x0000000100000002 becomes 2 and 1. A null
// target is skipped.
void setFileTime(FILETIME* target, uint64_t count)
{
    if (target)
        *target = {static_cast<DWORD>(count & 0xFFFFFFFFu), static_cast<DWORD>(count >> 32)};
}

// Opens (or with `reach` creates) the key named by `subKey` below `key` and hands out a
// new handle for it. `reach` finds the key: (store, parent, path, id) -> code.
template <class Reach>
LONG openBelow(HKEY key, const char* subKey, REGSAM desired, PHKEY result, Reach reach)
{
    // The result is cleared before anything else can fail, so a caller that ignores the code holds
    // the null handle and not an old one.
    if (!result)
        return error::INVALID_PARAMETER;
    *result = HKEY{};
    std::vector<std::string> path;
    if (LONG rc = splitPath(subKey, path); rc != error::SUCCESS)
        return rc;
    OpenKey parent;
    RegistryStore* store;
    // No right is demanded here; `reach` receives the parent's rights and decides for itself.
    if (LONG rc = useKey(key, 0, parent, store); rc != error::SUCCESS)
        return rc;
    KeyId id;
    if (LONG rc = reach(*store, parent, path, id); rc != error::SUCCESS)
        return rc;
    *result = handles().add({parent.store, id, grantedRights(desired)});
    return error::SUCCESS;
}

} // namespace

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD /*reserved*/, const char* className, DWORD /*options*/,
                     REGSAM desired, const void* /*securityAttributes*/, PHKEY result, DWORD* disposition)
{
    DWORD how = 0;
    const LONG rc =
        openBelow(key, subKey, desired, result,
                  [&](RegistryStore& store, const OpenKey& parent, const std::vector<std::string>& path, KeyId& id) {
                      // The right is passed down instead of being required up front, because only
                      // the store finds out whether a key has to be created or already exists.
                      const bool mayCreate = (parent.rights & access::KEY_CREATE_SUB_KEY) != 0;
                      return store.createKey(parent.id, path, className ? className : "", mayCreate, id, how);
                  });
    if (rc == error::SUCCESS && disposition)
        *disposition = how;
    return rc;
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM desired, PHKEY result)
{
    return openBelow(key, subKey, desired, result,
                     [](RegistryStore& store, const OpenKey& parent, const std::vector<std::string>& path, KeyId& id) {
                         return store.findKey(parent.id, path, id);
                     });
}

LONG RegCloseKey(HKEY key)
{
    // Roots are not in the table, so closing one succeeds and changes nothing.
    if (RegistryStore::rootKey(key))
        return error::SUCCESS;
    return handles().remove(key) ? error::SUCCESS : error::INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key)
{
    OpenKey open;
    if (RegistryStore::rootKey(key) || handles().find(key, open))
        return error::SUCCESS;
    return error::INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size)
{
    if (reserved || (data && !size))
        return error::INVALID_PARAMETER;
    return withKey(key, access::KEY_QUERY_VALUE, [&](RegistryStore& store, KeyId id) {
        RegistryStore::Value value;
        if (LONG rc = store.queryValue(id, valueNameOf(valueName), value); rc != error::SUCCESS)
            return rc;
        // The type is set before the size check, so it is also answered with MORE_DATA. A 10-byte
        // value read into a 4-byte buffer leaves the buffer untouched and sets `size` to 10 for
        // the retry.
        if (type)
            *type = value.type;
        return copyData(value.data, data, size) ? error::SUCCESS : error::MORE_DATA;
    });
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size)
{
    // Null data is accepted only together with a size of 0.
    if (!data && size)
        return error::INVALID_PARAMETER;
    return withKey(key, access::KEY_SET_VALUE, [&](RegistryStore& store, KeyId id) {
        return store.setValue(id, valueNameOf(valueName), type, data, size);
    });
}

LONG RegDeleteValueA(HKEY key, const char* valueName)
{
    return withKey(key, access::KEY_SET_VALUE,
                   [&](RegistryStore& store, KeyId id) { return store.deleteValue(id, valueNameOf(valueName)); });
}

namespace {

// Shared by both delete calls. The path is split before the handle is looked up, so a malformed
// path answers BAD_PATHNAME even on an invalid handle.
LONG deleteKey(HKEY key, const char* subKey, bool wholeTree)
{
    std::vector<std::string> path;
    if (LONG rc = splitPath(subKey, path); rc != error::SUCCESS)
        return rc;
    // Emptying the key named by the handle itself writes through that handle.
    const REGSAM needed = (wholeTree && path.empty()) ? access::KEY_SET_VALUE : 0;
    return withKey(key, needed, [&](RegistryStore& store, KeyId id) { return store.deleteKey(id, path, wholeTree); });
}

} // namespace

LONG RegDeleteKeyA(HKEY key, const char* subKey)
{
    return deleteKey(key, subKey, false);
}

LONG RegDeleteTreeA(HKEY key, const char* subKey)
{
    return deleteKey(key, subKey, true);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                   DWORD* classSize, FILETIME* lastWriteTime)
{
    if (!nameSize || reserved)
        return error::INVALID_PARAMETER;
    return withKey(key, access::KEY_ENUMERATE_SUB_KEYS, [&](RegistryStore& store, KeyId id) {
        RegistryStore::SubKey subKey;
        if (LONG rc = store.subKeyAt(id, index, subKey); rc != error::SUCCESS)
            return rc;
        // Name and class are copied in separate statements so that a name that does not fit still
        // lets the class and the write time be answered.
        const bool nameFits = copyName(subKey.name, name, nameSize);
        const bool classFits = !classSize || copyClass(subKey.className, className, classSize);
        setFileTime(lastWriteTime, subKey.written);
        return nameFits && classFits ? error::SUCCESS : error::MORE_DATA;
    });
}

LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* size)
{
    if (!valueNameSize || reserved || (data && !size))
        return error::INVALID_PARAMETER;
    return withKey(key, access::KEY_QUERY_VALUE, [&](RegistryStore& store, KeyId id) {
        RegistryStore::Value value;
        if (LONG rc = store.valueAt(id, index, value); rc != error::SUCCESS)
            return rc;
        if (type)
            *type = value.type;
        // Both copies run whatever the other's outcome, so the data may already be delivered when
        // a short name buffer leads to MORE_DATA. `size` then holds the value's length and not the
        // buffer's: with a 100-byte buffer and a 4-byte value it is now 4. A caller must set both
        // sizes again before the next call.
        const bool dataFits = copyData(value.data, data, size);
        const bool nameFits = copyName(value.name, valueName, valueNameSize);
        return dataFits && nameFits ? error::SUCCESS : error::MORE_DATA;
    });
}

LONG RegQueryInfoKeyA(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                      DWORD* maxValueLength, DWORD* securityDescriptorSize, FILETIME* lastWriteTime)
{
    if (reserved || (className && !classSize))
        return error::INVALID_PARAMETER;
    return withKey(key, access::KEY_QUERY_VALUE, [&](RegistryStore& store, KeyId id) {
        RegistryStore::KeyInfo info;
        if (LONG rc = store.keyInfo(id, info); rc != error::SUCCESS)
            return rc;
        // A class buffer that is too small does not stop the rest: the counts and lengths below
        // are still filled in, and only the final code tells of it.
        const bool fits = copyClass(info.className, className, classSize);
        const auto put = [](DWORD* target, DWORD value) {
            if (target)
                *target = value;
        };
        put(subKeys, info.subKeys);
        put(maxSubKeyLength, info.maxSubKeyLength);
        put(maxClassLength, info.maxClassLength);
        put(values, info.values);
        put(maxValueNameLength, info.maxValueNameLength);
        put(maxValueLength, info.maxValueLength);
        put(securityDescriptorSize, 0);
        setFileTime(lastWriteTime, info.written);
        return fits ? error::SUCCESS : error::MORE_DATA;
    });
}

std::string RegistryStoreError()
{
    return RegistryStore::lastError();
}

LONG RegistryStoreMark(RegistryMark& mark)
{
    RegistryStore* store = nullptr;
    if (const LONG rc = RegistryStore::open(RegistryStore::location(), store); rc != error::SUCCESS)
        return rc;
    return store->mark(mark);
}

// The location is kept so that commit() and the destructor reach the store where the batch began,
// even if the environment names another by then. m_open becomes true only when beginBatch
// succeeded, so a batch that never began is never ended.
RegistryTransaction::RegistryTransaction() : m_store(RegistryStore::location())
{
    RegistryStore* store = nullptr;
    m_status = RegistryStore::open(m_store, store);
    if (m_status == error::SUCCESS)
        m_status = store->beginBatch();
    m_open = m_status == error::SUCCESS;
}

// Drops the writes of a batch that is still open; after commit() there is nothing left to do here.
// It has to run on the thread that began the batch, because the store is looked up as that
// thread's connection.
RegistryTransaction::~RegistryTransaction()
{
    RegistryStore* store = nullptr;
    if (m_open && RegistryStore::open(m_store, store) == error::SUCCESS)
        store->endBatch(false);
}

LONG RegistryTransaction::commit()
{
    // Without an open batch the answer is the failure that kept it from beginning, or CANTWRITE
    // when commit() was already called.
    if (!m_open)
        return m_status == error::SUCCESS ? error::CANTWRITE : m_status;
    // Cleared before the attempt, so the destructor does not end the batch a second time, whatever
    // endBatch answers.
    m_open = false;
    // The store is looked up again: the calls in between used this thread's same connection.
    RegistryStore* store = nullptr;
    if (const LONG rc = RegistryStore::open(m_store, store); rc != error::SUCCESS)
        return rc;
    return store->endBatch(true);
}

} // namespace win32
