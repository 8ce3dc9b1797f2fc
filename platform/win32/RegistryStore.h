#pragma once
// The registry kept in one SQLite file: a tree of keys, each with typed values. Names
// are stored as written and looked up in their folded form (NameFold.h). Every write is
// one transaction; the file may be shared by several processes (write-ahead log, busy
// timeout). Calls answer Win32 result codes; a failure of the file itself also leaves a
// description for diagnostics (lastError).
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryConstants.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace win32 {

class RegistryStore {
public:
    using KeyId = int64_t;

    struct Value {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    struct SubKey {
        std::string name;
        std::string className;
        uint64_t written = 0; // FILETIME count
    };
    struct KeyInfo {
        std::string className;
        DWORD subKeys = 0, maxSubKeyLength = 0, maxClassLength = 0;
        DWORD values = 0, maxValueNameLength = 0, maxValueLength = 0;
        uint64_t written = 0;
    };

    // The store file for the current environment: QUORVANE_REGISTRY when set and not
    // empty, else registry.sqlite3 in the user's data folder (Paths.h).
    static std::string location();

    // Opens the store at `path` for this thread, creating the file (0600) and its folders
    // (0700) when missing. A store that another user could read or change is refused: a
    // symbolic link, a file of another user's or with group or other permissions, a file in a
    // folder that others may write to (FileTrust.h). Connections are kept per thread and per file; one whose file has
    // been replaced or that was inherited across fork() is not used again.
    static LONG open(const std::string& path, RegistryStore*& store);

    // The key that a predefined root stands for; 0 for any other handle value.
    static KeyId rootKey(HKEY root);

    // The description of this thread's last failure of a store file.
    static const std::string& lastError();

    // `path` holds the names of the keys below `parent`; an empty list names `parent`.
    LONG findKey(KeyId parent, const std::vector<std::string>& path, KeyId& key);
    // Creates the missing keys of `path`; only the last one gets `className`. When a key
    // must be made and `mayCreate` is false, answers ACCESS_DENIED and makes nothing.
    LONG createKey(KeyId parent, const std::vector<std::string>& path, const std::string& className, bool mayCreate,
                   KeyId& key, DWORD& disposition);
    // Deletes the key with its values; refuses a key that has subkeys (ACCESS_DENIED) and
    // a root. With `wholeTree` the subkeys go too, and an empty path empties `parent`.
    LONG deleteKey(KeyId parent, const std::vector<std::string>& path, bool wholeTree);

    LONG queryValue(KeyId key, const std::string& name, Value& value);
    LONG setValue(KeyId key, const std::string& name, DWORD type, const BYTE* data, DWORD size);
    LONG deleteValue(KeyId key, const std::string& name);

    // Subkeys enumerate in name order without case, values in the order they were first
    // written; a value written again keeps its place.
    LONG subKeyAt(KeyId key, DWORD index, SubKey& subKey);
    LONG valueAt(KeyId key, DWORD index, Value& value);
    LONG keyInfo(KeyId key, KeyInfo& info);

    // Answers KEY_DELETED when the key no longer exists.
    LONG checkKey(KeyId key);

    // A mark of what the store holds as this connection sees it now. Two marks are equal only
    // when nothing was committed in between by any other connection (another thread's, another
    // process's) and nothing was written or rolled back on this one; a connection made again
    // (the file replaced, the store reopened) never answers a mark an earlier one answered.
    // Costs one read of the file's header, no statement prepared.
    using Mark = RegistryMark;
    LONG mark(Mark& mark);

    // A transaction that the calls made on this connection join until it ends: what they
    // write is kept only when it commits, so a failure or a process killed half-way leaves
    // the store as it was. Batches do not nest.
    LONG beginBatch();
    LONG endBatch(bool commit);

    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;
    ~RegistryStore();

private:
    class Statement;
    class Transaction;
    RegistryStore(sqlite3* db, std::string path);
    LONG failure(LONG code, const std::string& what, const std::string& why);
    template <class Operation>
    LONG guard(LONG code, const char* what, Operation&& operation);
    bool exists(KeyId key);
    LONG walk(KeyId parent, const std::vector<std::string>& path, size_t& found, KeyId& key);
    void touch(KeyId key);
    LONG deleteBelow(KeyId key);
    // Runs a statement whose failure leaves nothing to do (ending a transaction on the way out).
    void runQuietly(const char* sql) noexcept;

    // The statements this connection has prepared, kept until it closes; one in use is
    // marked so that a second use at the same time prepares its own.
    struct Prepared {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    sqlite3* m_db;
    std::string m_path;
    uint64_t m_connection;
    // Counts this connection's writes and ended transactions: what it changes itself does not
    // move SQLite's data version.
    uint64_t m_ownChanges = 0;
    std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> m_prepared;
};

} // namespace win32
