#pragma once
// The registry calls in their narrow Win32 shape, over the store of RegistryStore.h.
// Every call answers a Win32 code (error namespace of Types.h): 0 success, 2 not found,
// 5 access denied, 6 invalid handle, 87 invalid parameter, 234 more data, 259 no more
// items, 1018 the key was deleted while the handle was open, 1011/1012/1013 the store
// file cannot be opened, read or written (RegistryStoreError tells why).
//
// Key paths are names separated by "\"; one trailing "\" is ignored and "" (or null)
// names the key itself. An empty name inside a path ("a\\b", "\a") is refused (161).
// Key and value names compare without case and keep the case they were created with;
// the value name "" (or null) is the key's default value. Value data is kept exactly as
// written, type and bytes, so a writer's terminating zero is read back.
//
// Access: a handle carries the rights it was opened with. Reading values and key
// information needs KEY_QUERY_VALUE, listing subkeys KEY_ENUMERATE_SUB_KEYS, writing or
// deleting values KEY_SET_VALUE, creating a subkey KEY_CREATE_SUB_KEY (opening an existing
// one needs nothing); otherwise the call answers 5. The predefined roots carry every right.
// Deleting a subkey is decided by the key itself, as on NT: a key that has subkeys is
// refused (5), whatever the handle.
//
// A root handle works on the store that the environment names at the time of each call;
// an opened handle keeps the store it was opened in. Handles are per process and may be
// used from any thread.
#include "platform/win32/RegistryConstants.h"

#include <cstdint>
#include <string>

namespace win32 {

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* className, DWORD options, REGSAM desired,
                     const void* securityAttributes, PHKEY result, DWORD* disposition);
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCloseKey(HKEY key);
// The store writes each change through when it is made; flushing only checks the handle.
LONG RegFlushKey(HKEY key);

// Without a buffer (`data` null) the type and the size are answered; a buffer smaller than
// the value answers 234 with `size` set to the size needed.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueA(HKEY key, const char* valueName);

LONG RegDeleteKeyA(HKEY key, const char* subKey);
// Deletes the subkey with everything below it; with "" the key's subkeys and values go
// and the key stays.
LONG RegDeleteTreeA(HKEY key, const char* subKey);

// Subkeys in name order without case, values in the order they were first written; the
// order holds as long as the key is not changed. Name sizes are in characters (bytes of
// UTF-8): on entry the buffer's size, on return the name's length without its terminator.
// A name buffer that is too small (or null) answers 234 and leaves the size alone; the
// value's type and data size are still answered, so a caller can probe with no buffers.
LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                   DWORD* classSize, FILETIME* lastWriteTime);
LONG RegEnumValueA(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* size);
LONG RegQueryInfoKeyA(HKEY key, char* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                      DWORD* maxValueLength, DWORD* securityDescriptorSize, FILETIME* lastWriteTime);

// Why the last call on this thread that answered 1011, 1012 or 1013 failed.
std::string RegistryStoreError();

// A mark of what the store that the environment names holds now, for keeping what was read
// from it: two marks of this thread are equal only when the store is the same file and nothing
// was written to it in between, by this thread, another one or another process (a transaction
// of this thread that ends changes the mark too). Reading it costs one look at the store's
// header; 1011/1012 when the store cannot be used.
struct RegistryMark {
    uint64_t connection = 0;
    int64_t committed = 0;
    uint64_t ownChanges = 0;
    bool operator==(const RegistryMark&) const = default;
};
LONG RegistryStoreMark(RegistryMark& mark);

// Makes the registry calls of this thread on the store the environment names (the store of
// the predefined roots) one transaction, from construction to commit(): a failure, a scope
// left without commit() or a process killed in between keeps none of their writes. Calls on
// keys of another store are not part of it. Transactions do not nest.
class RegistryTransaction {
public:
    RegistryTransaction();
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // SUCCESS when the transaction began; the store's failure code otherwise.
    LONG status() const { return m_status; }
    LONG commit();

private:
    std::string m_store;
    LONG m_status;
    bool m_open = false;
};

} // namespace win32
