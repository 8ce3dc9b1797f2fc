/*
 * Keeps a registry tree in SQLite and runs each operation on it as a transaction or, inside a
 * batch, as a savepoint. A caller first gets a connection from open, which checks the folder and
 * file, prepares the schema and files the connection in a per-thread cache. Store methods then run
 * their work through guard, where a Transaction and cached Statements do the SQL and a thrown
 * SqlFailure becomes a result code plus the thread's last error text. Path-based calls share walk,
 * which turns a list of names into a key id. Connections and the last error are thread-local, so a
 * store pointer must stay on the thread that opened it.
 */
#include "platform/win32/RegistryStore.h"

#include "platform/win32/FileTrust.h"
#include "platform/win32/NameFold.h"
#include "platform/win32/Paths.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// Overwritten by the next failure and not cleared by a success, so it means something only right
// after a call that reported a store failure.
thread_local std::string t_lastError;

// Waiting this long for another process's write is still better than failing the call.
constexpr int kBusyTimeoutMs = 15000;
// Opening a further file on a thread closes the connection used longest ago, and store pointers to
// that connection die with it.
constexpr size_t kConnectionsPerThread = 4;
constexpr int kSchemaVersion = 1;

// A parent of 0 marks a root, which is how deleteKey recognises one. AUTOINCREMENT never hands out
// an id twice, so a caller still holding a deleted key's id gets KEY_DELETED and not some newer
// key. No foreign key ties vals to keys: code that deletes a key must delete its values too. The
// root ids must agree with rootKey, which is why 5 is skipped.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    class TEXT NOT NULL DEFAULT '',
    written INTEGER NOT NULL,
    UNIQUE (parent, fold)
);
CREATE TABLE IF NOT EXISTS vals (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key INTEGER NOT NULL,
    name TEXT NOT NULL,
    fold TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE (key, fold)
);
INSERT OR IGNORE INTO keys (id, parent, name, fold, written) VALUES
    (1, 0, 'HKEY_CLASSES_ROOT', 'HKEY_CLASSES_ROOT', 0),
    (2, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER', 0),
    (3, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE', 0),
    (4, 0, 'HKEY_USERS', 'HKEY_USERS', 0),
    (6, 0, 'HKEY_CURRENT_CONFIG', 'HKEY_CURRENT_CONFIG', 0);
)sql";

// A failed SQLite call inside one store operation; the operation turns it into its code.
// SQLite's text is taken at once: the rollback on the way out would leave "not an error".
struct SqlFailure {
    int rc;
    std::string message;
};

// The connection's own message is used only while its last error is still `rc`; otherwise, or
// without a connection, SQLite's generic text for the code is used.
[[noreturn]] void throwSqlFailure(sqlite3* db, int rc)
{
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    throw SqlFailure{rc, message && sqlite3_errcode(db) == rc ? message : sqlite3_errstr(rc)};
}

// Counts 100-nanosecond steps in the FILETIME manner. The constant is the distance from the
// FILETIME epoch to the Unix epoch, so one second after the Unix epoch gives 10000000 +
// 116444736000000000 = 116444736010000000.
uint64_t fileTimeNow()
{
    using namespace std::chrono;
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return static_cast<uint64_t>(since1970) + 116444736000000000ull;
}

std::string describe(const std::string& what, const std::string& path, const std::string& why)
{
    return what + " " + path + ": " + why;
}

} // namespace

class RegistryStore::Statement {
public:
    // A statement of its own, finalised when it goes.
    Statement(sqlite3* db, const char* sql) : m_db(db) { check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)); }
    // The connection's prepared statement for `sql`, made on its first use and reset for the
    // next one when this goes. SQLite prepares it again by itself after a schema change.
    Statement(RegistryStore& store, std::string_view sql) : m_db(store.m_db)
    {
        // The map's hash and comparison accept a string_view, so a hit needs no string to be
        // built.
        auto found = store.m_prepared.find(sql);
        if (found == store.m_prepared.end()) {
            sqlite3_stmt* statement = nullptr;
            check(sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                     &statement, nullptr));
            // Until the map holds the statement nothing else owns it, so a failed insertion has to
            // finalise it here.
            try {
                found = store.m_prepared.emplace(std::string(sql), Prepared{statement, false}).first;
            } catch (...) {
                sqlite3_finalize(statement);
                throw;
            }
        }
        if (found->second.inUse) {
            // m_kept stays null on this path, which tells the destructor to finalise this private
            // statement instead of returning it to the cache.
            check(sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr));
            return;
        }
        found->second.inUse = true;
        m_stmt = found->second.statement;
        // Elements of an unordered_map keep their address when it grows, so this pointer survives
        // later statements being added.
        m_kept = &found->second;
    }
    ~Statement()
    {
        if (!m_kept) {
            sqlite3_finalize(m_stmt);
            return;
        }
        // A SELECT stepped to a row and then left, as in exists, keeps its read open until this
        // reset. The result can be ignored because step has already thrown for any error it would
        // repeat.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_kept->inUse = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value)
    {
        check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    Statement& bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the result of
        // foldName may be bound. An empty string has a non-null pointer and is therefore stored as
        // empty text, not as NULL.
        check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int index, const BYTE* data, DWORD size)
    {
        // SQLite binds a null pointer as NULL, which the NOT NULL data column would refuse.
        // Pointing at this byte with size 0 stores an empty blob, even when the caller passes no
        // data.
        static const BYTE empty = 0;
        check(sqlite3_bind_blob64(m_stmt, index, size ? data : &empty, size, SQLITE_TRANSIENT));
        return *this;
    }

    // True while a row is there to read.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throwSqlFailure(m_db, rc);
    }
    // Needed before binding again in a loop. It drops the old bindings too, so every parameter
    // must be bound anew.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    void run()
    {
        while (step()) { }
    }

    // SQLite reads NULL as 0 here, and keyInfo depends on that for the maximum over no rows.
    int64_t integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const
    {
        // The text must be fetched before its byte count, since fetching may convert the value.
        // Using the count keeps embedded zero bytes.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    std::vector<BYTE> blob(int column) const
    {
        // SQLite gives a null pointer for a zero-length blob, so an empty value comes back as an
        // empty vector.
        const auto* p = static_cast<const BYTE*>(sqlite3_column_blob(m_stmt, column));
        return p ? std::vector<BYTE>(p, p + sqlite3_column_bytes(m_stmt, column)) : std::vector<BYTE>();
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throwSqlFailure(m_db, rc);
    }
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    Prepared* m_kept = nullptr;
};

// One transaction; rolled back unless committed. Writers take the write lock at the
// start, so two processes never both read and then both try to write. Inside a batch the
// call's work is a savepoint of the batch's transaction: a failed call undoes its own part.
class RegistryStore::Transaction {
public:
    // Autocommit is off exactly while a transaction is open on the connection, so 0 here means a
    // batch is running and this call must nest. If the statement below throws, the destructor does
    // not run, and there is nothing to undo.
    Transaction(RegistryStore& store, bool write) : m_store(store), m_nested(sqlite3_get_autocommit(store.m_db) == 0)
    {
        // Counted even if the call later fails or changes nothing; a mark may differ needlessly
        // but must not stay equal across a write.
        if (write)
            ++store.m_ownChanges;
        Statement(store, m_nested ? "SAVEPOINT registry_call" : write ? "BEGIN IMMEDIATE" : "BEGIN").run();
    }
    ~Transaction()
    {
        if (m_done)
            return;
        if (m_nested) {
            // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so it has to be
            // released as well. The batch around it stays open.
            m_store.runQuietly("ROLLBACK TO registry_call");
            m_store.runQuietly("RELEASE registry_call");
        } else {
            // Read transactions end here too; they have nothing to commit.
            m_store.runQuietly("ROLLBACK");
        }
    }
    LONG commit(LONG result = error::SUCCESS)
    {
        Statement(m_store, m_nested ? "RELEASE registry_call" : "COMMIT").run();
        // Set only after the statement succeeded: if COMMIT throws, the destructor still rolls
        // back.
        m_done = true;
        return result;
    }

private:
    RegistryStore& m_store;
    bool m_nested;
    bool m_done = false;
};

// This thread's open store files, newest use last.
class RegistryConnections {
public:
    // Device and inode identify the file that was checked when the connection was opened, and pid
    // the process that opened it. All three must still match for the connection to be reused.
    struct Entry {
        std::string path;
        dev_t device;
        ino_t inode;
        pid_t pid;
        std::unique_ptr<RegistryStore> store;
    };

    ~RegistryConnections()
    {
        for (Entry& entry : m_entries)
            forget(entry);
    }

    RegistryStore* find(const std::string& path, const struct stat& info)
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& entry = m_entries[i];
            // Paths are compared as text, so two spellings of one file get two connections.
            if (entry.path != path)
                continue;
            if (entry.device == info.st_dev && entry.inode == info.st_ino && entry.pid == getpid()) {
                // Moves the hit to the back, keeping the front as the least recently used. With A,
                // B, C, D, finding B leaves A, C, D, B, and a fifth path then pushes out A. The
                // stores are held by pointer, so moving entries does not move them.
                std::rotate(m_entries.begin() + static_cast<long>(i), m_entries.begin() + static_cast<long>(i) + 1,
                            m_entries.end());
                return m_entries.back().store.get();
            }
        }
        return nullptr;
    }

    RegistryStore* add(Entry entry)
    {
        // Drops an older connection to the same path, whose file must have been replaced since
        // find did not accept it, and those inherited across fork, before the limit is tested.
        std::erase_if(m_entries, [&](Entry& old) {
            const bool stale = old.path == entry.path || old.pid != getpid();
            if (stale)
                forget(old);
            return stale;
        });
        if (m_entries.size() >= kConnectionsPerThread) {
            forget(m_entries.front());
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back(std::move(entry));
        return m_entries.back().store.get();
    }

private:
    // A connection inherited across fork() belongs to the parent: closing it here could
    // disturb the parent's locks, so the child lets it go without closing.
    static void forget(Entry& entry)
    {
        // release empties the pointer, so the reset below then does nothing and the inherited
        // connection is deliberately leaked.
        if (entry.pid != getpid())
            (void)entry.store.release();
        entry.store.reset();
    }

    std::vector<Entry> m_entries;
};

namespace {
thread_local RegistryConnections t_connections;
// Shared by all threads, so each connection in the process gets its own number, starting at 1.
// mark relies on this to tell a reopened store from its predecessor.
std::atomic<uint64_t> s_connections{0};
} // namespace

RegistryStore::RegistryStore(sqlite3* db, std::string path)
    : m_db(db),
      m_path(std::move(path)),
      m_connection(++s_connections)
{
}

RegistryStore::~RegistryStore()
{
    // Statements go first: sqlite3_close_v2 puts off the real close while any of them is still
    // alive.
    for (auto& [sql, prepared] : m_prepared)
        sqlite3_finalize(prepared.statement);
    sqlite3_close_v2(m_db);
}

// Called from the Transaction destructor, where an escaping exception would end the process, so
// even a failed preparation is swallowed.
void RegistryStore::runQuietly(const char* sql) noexcept
{
    try {
        Statement(*this, sql).run();
    } catch (...) {
    }
}

std::string RegistryStore::location()
{
    if (const char* path = std::getenv("QUORVANE_REGISTRY"); path && *path)
        return path;
    return userDataFolder() + "/registry.sqlite3";
}

const std::string& RegistryStore::lastError()
{
    return t_lastError;
}

// The low four bits of a predefined handle plus 1 give its row id in the schema:
// HKEY_LOCAL_MACHINE, 0x80000002, gives 3 and HKEY_CURRENT_CONFIG, 0x80000005, gives 6. The case
// list keeps out handles for which no root row exists. 0 is no key's id, so later calls with it
// answer KEY_DELETED.
RegistryStore::KeyId RegistryStore::rootKey(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
    case HKEY_CURRENT_USER:
    case HKEY_LOCAL_MACHINE:
    case HKEY_USERS:
    case HKEY_CURRENT_CONFIG: return static_cast<KeyId>(static_cast<uint32_t>(root) & 0xF) + 1;
    default: return 0;
    }
}

LONG RegistryStore::open(const std::string& path, RegistryStore*& store)
{
    // Stays null on every failure path below.
    store = nullptr;
    struct stat info { };
    // lstat: a link put where the store was is not the store that was checked.
    if (lstat(path.c_str(), &info) == 0 && (store = t_connections.find(path, info)))
        return error::SUCCESS;

    const auto fail = [&](const std::string& why) {
        t_lastError = describe("cannot open the registry store", path, why);
        return error::CANTOPEN;
    };
    std::string why;
    const std::string folder = folderOf(path);
    if (!folder.empty() && !makePrivateFolders(folder, &why))
        return fail(why);
    // Nothing is made in a folder where someone else could swap the store afterwards.
    if (const std::string problem = untrustedFolder(folder.empty() ? std::string(".") : folder); !problem.empty())
        return fail(problem);
    // Made here rather than by SQLite so that it is private from its first moment; a link is
    // never followed, so a dangling one cannot make the store wherever it points.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ELOOP)
        return fail("it is a symbolic link; name the store file itself");
    if (fd < 0)
        return fail(std::strerror(errno));
    // Refills `info` from the opened descriptor, not from the path. These are the details that get
    // checked and later stored in the cache entry, against which find compares the next lstat.
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular)
        return fail("not a regular file");
    if (const std::string problem = untrustedStoreFile(path, info); !problem.empty())
        return fail(problem);

    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a file that has vanished since the checks is an error, not a new
    // store. NOMUTEX turns off SQLite's own locking of the connection, which is why it must stay
    // on one thread.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually returns a handle even when opening fails, and it must be closed; a null
        // one is ignored. The message is copied first because it belongs to the handle.
        sqlite3_close_v2(db);
        return fail(message);
    }
    // Owns the handle from here on, so each early return closes it. Declared outside the try block
    // so that the statements inside are finalised before it goes.
    auto opened = std::unique_ptr<RegistryStore>(new RegistryStore(db, path));
    // Set before the first statement, because switching to the write-ahead log may itself have to
    // wait for another process.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
        // A file that is not a store fails here, at the first read of its header.
        Statement(db, "PRAGMA journal_mode=WAL").run();
        // With the write-ahead log, NORMAL keeps the file consistent, but a power cut may lose the
        // latest commits; a crash of the process alone does not.
        Statement(db, "PRAGMA synchronous=NORMAL").run();
        Statement version(db, "PRAGMA user_version");
        version.step();
        if (version.integer(0) > kSchemaVersion)
            return fail("written by a newer version of the system");
        // A new, empty file reports version 0 and so gets the schema here.
        if (version.integer(0) < kSchemaVersion) {
            Transaction transaction(*opened, true);
            // Read again under the write lock: another process may have set up the schema between
            // the first read and this lock.
            Statement again(db, "PRAGMA user_version");
            again.step();
            if (again.integer(0) < kSchemaVersion) {
                if (const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr); rc != SQLITE_OK)
                    throwSqlFailure(db, rc);
                // Committed together with the tables, so a version of 1 means that the schema is
                // complete.
                Statement(db, "PRAGMA user_version = 1").run();
            }
            transaction.commit();
        }
    } catch (const SqlFailure& failure) {
        return fail(failure.message);
    }
    // Cached only once everything has succeeded; a half-opened store is never found by a later
    // call.
    store = t_connections.add({path, info.st_dev, info.st_ino, getpid(), std::move(opened)});
    return error::SUCCESS;
}

LONG RegistryStore::beginBatch()
{
    // A non-zero autocommit means that no transaction is open. Beginning a second batch is refused
    // here and leaves the first one running.
    if (sqlite3_get_autocommit(m_db) == 0)
        return failure(error::CANTWRITE, "writing the registry store", "a transaction is already open");
    ++m_ownChanges;
    return guard(error::CANTWRITE, "writing the registry store", [&] {
        // Takes the write lock now, so the calls that join the batch do not have to wait for it
        // one by one.
        Statement(*this, "BEGIN IMMEDIATE").run();
        return error::SUCCESS;
    });
}

LONG RegistryStore::endBatch(bool commit)
{
    // SQLite can roll back a whole transaction by itself after errors such as a full disk.
    // Autocommit is then on again, and the caller must learn that the batch's work is gone.
    if (sqlite3_get_autocommit(m_db) != 0)
        return failure(error::CANTWRITE, "writing the registry store", "the transaction was lost before it ended");
    // What was read inside the batch may be undone now.
    ++m_ownChanges;
    if (!commit) {
        runQuietly("ROLLBACK");
        return error::SUCCESS;
    }
    return guard(error::CANTWRITE, "writing the registry store", [&] {
        Statement(*this, "COMMIT").run();
        return error::SUCCESS;
    });
}

LONG RegistryStore::failure(LONG code, const std::string& what, const std::string& why)
{
    t_lastError = describe(what, m_path, why);
    return code;
}

// Catches only after the operation's locals are destroyed, so its Transaction has already rolled
// back when the failure is recorded. Plain answers such as FILE_NOT_FOUND are returned, not
// thrown, and leave the last error alone. Running out of memory gets its own code and no text.
template <class Operation>
LONG RegistryStore::guard(LONG code, const char* what, Operation&& operation)
{
    try {
        return operation();
    } catch (const SqlFailure& sql) {
        return failure(code, what, sql.message);
    } catch (const std::bad_alloc&) {
        return error::NOT_ENOUGH_MEMORY;
    }
}

bool RegistryStore::exists(KeyId key)
{
    Statement statement(*this, "SELECT 1 FROM keys WHERE id = ?");
    return statement.bind(1, key).step();
}

// Follows the names one level at a time and reports how far it got. If `path` is A, B, C and only
// A exists, with id 10, the answer is FILE_NOT_FOUND with `found` 1 and `key` 10, the point from
// which createKey goes on. Callers hold a transaction, so all the lookups see one state of the
// tree.
LONG RegistryStore::walk(KeyId parent, const std::vector<std::string>& path, size_t& found, KeyId& key)
{
    found = 0;
    key = parent;
    // Tells a vanished starting key apart from a missing name, and is the only check made when the
    // path is empty.
    if (!exists(parent))
        return error::KEY_DELETED;
    Statement lookup(*this, "SELECT id FROM keys WHERE parent = ? AND fold = ?");
    for (const std::string& name : path) {
        lookup.reset();
        if (!lookup.bind(1, key).bind(2, foldName(name)).step())
            return error::FILE_NOT_FOUND;
        key = lookup.integer(0);
        ++found;
    }
    return error::SUCCESS;
}

// Runs inside the caller's write transaction, so the new time is kept or undone together with the
// change it records.
void RegistryStore::touch(KeyId key)
{
    Statement(*this, "UPDATE keys SET written = ? WHERE id = ?")
        .bind(1, static_cast<int64_t>(fileTimeNow()))
        .bind(2, key)
        .run();
}

LONG RegistryStore::checkKey(KeyId key)
{
    return guard(error::CANTREAD, "reading the registry store",
                 [&] { return exists(key) ? error::SUCCESS : error::KEY_DELETED; });
}

LONG RegistryStore::mark(Mark& mark)
{
    return guard(error::CANTREAD, "reading the registry store", [&] {
        // Its own read of the header: SQLite moves the number when another connection committed.
        Statement version(*this, "PRAGMA data_version");
        version.step();
        // Each part covers a different change: the first a reopened connection, the second commits
        // by others, the third this connection's own writes. After a setValue here, {2, 7, 5}
        // becomes {2, 7, 6}.
        mark = {m_connection, version.integer(0), m_ownChanges};
        return error::SUCCESS;
    });
}

// On FILE_NOT_FOUND `key` holds the deepest key that was reached, so it is the wanted key only on
// success.
LONG RegistryStore::findKey(KeyId parent, const std::vector<std::string>& path, KeyId& key)
{
    return guard(error::CANTREAD, "reading the registry store", [&] {
        Transaction transaction(*this, false);
        size_t found;
        return walk(parent, path, found, key);
    });
}

LONG RegistryStore::createKey(KeyId parent, const std::vector<std::string>& path, const std::string& className,
                              bool mayCreate, KeyId& key, DWORD& disposition)
{
    return guard(error::CANTWRITE, "writing the registry store", [&] {
        // The write lock comes before the walk, so no other process can add the missing keys
        // between the lookup and the inserts. Opening an existing key through this call takes the
        // lock too.
        Transaction transaction(*this, true);
        size_t found;
        const LONG rc = walk(parent, path, found, key);
        if (rc == error::SUCCESS) {
            disposition = regoption::REG_OPENED_EXISTING_KEY;
            return rc;
        }
        if (rc != error::FILE_NOT_FOUND)
            return rc;
        if (!mayCreate)
            return error::ACCESS_DENIED;
        const auto now = static_cast<int64_t>(fileTimeNow());
        Statement insert(*this, "INSERT INTO keys (parent, name, fold, class, written) VALUES (?, ?, ?, ?, ?)");
        // Stamps the deepest existing key, which is about to gain a subkey. The new keys get the
        // same kind of time from their own inserts.
        touch(key);
        // Starts at the first missing name. With `found` 1 and a path of three, it inserts names 1
        // and 2, and only index 2, where i + 1 equals 3, gets the class.
        for (size_t i = found; i < path.size(); ++i) {
            insert.reset();
            insert.bind(1, key).bind(2, path[i]).bind(3, foldName(path[i]));
            insert.bind(4, i + 1 == path.size() ? className : std::string()).bind(5, now).run();
            // The new row becomes the parent of the next name and, after the last turn, the
            // caller's result.
            key = sqlite3_last_insert_rowid(m_db);
        }
        disposition = regoption::REG_CREATED_NEW_KEY;
        return transaction.commit();
    });
}

// The recursive query starts from the children of `key`, so the key itself and its own values
// remain for the caller to deal with. Values must go first: they are found through the rows in
// keys, and once those were deleted the same query would find nothing and leave the values
// orphaned.
LONG RegistryStore::deleteBelow(KeyId key)
{
    static const char* const tree = "WITH RECURSIVE tree(id) AS (SELECT id FROM keys WHERE parent = ?1"
                                    " UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) ";
    Statement(*this, (std::string(tree) + "DELETE FROM vals WHERE key IN (SELECT id FROM tree)").c_str())
        .bind(1, key)
        .run();
    Statement(*this, (std::string(tree) + "DELETE FROM keys WHERE id IN (SELECT id FROM tree)").c_str())
        .bind(1, key)
        .run();
    return error::SUCCESS;
}

LONG RegistryStore::deleteKey(KeyId parent, const std::vector<std::string>& path, bool wholeTree)
{
    return guard(error::CANTWRITE, "writing the registry store", [&] {
        Transaction transaction(*this, true);
        size_t found;
        KeyId key;
        if (LONG rc = walk(parent, path, found, key); rc != error::SUCCESS)
            return rc;
        // The path is empty, so `key` is `parent`: it is emptied but stays, which also makes this
        // the one deletion allowed on a root.
        if (wholeTree && path.empty()) {
            deleteBelow(key);
            Statement(*this, "DELETE FROM vals WHERE key = ?").bind(1, key).run();
            touch(key);
            return transaction.commit();
        }
        Statement owner(*this, "SELECT parent FROM keys WHERE id = ?");
        // The row is sure to exist, since walk found it within the same transaction.
        owner.bind(1, key).step();
        const KeyId keyParent = owner.integer(0);
        if (keyParent == 0)
            return error::ACCESS_DENIED; // a root stays
        if (wholeTree) {
            deleteBelow(key);
        } else if (Statement(*this, "SELECT 1 FROM keys WHERE parent = ?").bind(1, key).step()) {
            return error::ACCESS_DENIED;
        }
        Statement(*this, "DELETE FROM vals WHERE key = ?").bind(1, key).run();
        Statement(*this, "DELETE FROM keys WHERE id = ?").bind(1, key).run();
        // The key itself is gone, so the change is recorded on the key that lost it.
        touch(keyParent);
        return transaction.commit();
    });
}

LONG RegistryStore::queryValue(KeyId key, const std::string& name, Value& value)
{
    return guard(error::CANTREAD, "reading the registry store", [&] {
        Transaction transaction(*this, false);
        if (!exists(key))
            return error::KEY_DELETED;
        Statement query(*this, "SELECT name, type, data FROM vals WHERE key = ? AND fold = ?");
        if (!query.bind(1, key).bind(2, foldName(name)).step())
            return error::FILE_NOT_FOUND;
        // The name comes back as it was first stored, which can differ in case from the one asked
        // for.
        value = {query.text(0), static_cast<DWORD>(query.integer(1)), query.blob(2)};
        return error::SUCCESS;
    });
}

LONG RegistryStore::setValue(KeyId key, const std::string& name, DWORD type, const BYTE* data, DWORD size)
{
    return guard(error::CANTWRITE, "writing the registry store", [&] {
        Transaction transaction(*this, true);
        if (!exists(key))
            return error::KEY_DELETED;
        // A value written again keeps its place in the enumeration and the name it had.
        Statement upsert(*this,
                         "INSERT INTO vals (key, name, fold, type, data) VALUES (?, ?, ?, ?, ?)"
                         " ON CONFLICT (key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
        // The type is widened to 64 bits, so values with the top bit set are stored as positive
        // numbers and survive the cast back to DWORD on reading.
        upsert.bind(1, key).bind(2, name).bind(3, foldName(name)).bind(4, type).bindBlob(5, data, size).run();
        touch(key);
        return transaction.commit();
    });
}

LONG RegistryStore::deleteValue(KeyId key, const std::string& name)
{
    return guard(error::CANTWRITE, "writing the registry store", [&] {
        Transaction transaction(*this, true);
        if (!exists(key))
            return error::KEY_DELETED;
        Statement(*this, "DELETE FROM vals WHERE key = ? AND fold = ?").bind(1, key).bind(2, foldName(name)).run();
        // Must be read before touch, whose UPDATE would replace the count.
        if (sqlite3_changes(m_db) == 0)
            return error::FILE_NOT_FOUND;
        touch(key);
        return transaction.commit();
    });
}

// No position is kept between calls: each one sorts afresh and skips `index` rows. Changes in
// between shift the numbering: with a, b, c, deleting a after index 0 makes index 1 answer c and
// skip b.
LONG RegistryStore::subKeyAt(KeyId key, DWORD index, SubKey& subKey)
{
    return guard(error::CANTREAD, "reading the registry store", [&] {
        Transaction transaction(*this, false);
        if (!exists(key))
            return error::KEY_DELETED;
        Statement query(*this, "SELECT name, class, written FROM keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
        if (!query.bind(1, key).bind(2, index).step())
            return error::NO_MORE_ITEMS;
        subKey = {query.text(0), query.text(1), static_cast<uint64_t>(query.integer(2))};
        return error::SUCCESS;
    });
}

LONG RegistryStore::valueAt(KeyId key, DWORD index, Value& value)
{
    return guard(error::CANTREAD, "reading the registry store", [&] {
        Transaction transaction(*this, false);
        if (!exists(key))
            return error::KEY_DELETED;
        // Ids grow with each new row, so this is the order of first writing. A value deleted and
        // then written again gets a new id and moves to the end.
        Statement query(*this, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
        if (!query.bind(1, key).bind(2, index).step())
            return error::NO_MORE_ITEMS;
        value = {query.text(0), static_cast<DWORD>(query.integer(1)), query.blob(2)};
        return error::SUCCESS;
    });
}

// The three queries share one read transaction, so the counts and lengths belong to the same
// state. `info` is filled only after all of them have run, so a failed query leaves it as it was.
LONG RegistryStore::keyInfo(KeyId key, KeyInfo& info)
{
    return guard(error::CANTREAD, "reading the registry store", [&] {
        Transaction transaction(*this, false);
        Statement self(*this, "SELECT class, written FROM keys WHERE id = ?");
        if (!self.bind(1, key).step())
            return error::KEY_DELETED;
        // The cast to BLOB makes length count bytes, not characters: a name of one accented letter
        // stored as two UTF-8 bytes counts as 2. An aggregate without grouping always yields one
        // row, so the result of step needs no test.
        Statement keys(*this,
                       "SELECT count(*), max(length(CAST(name AS BLOB))), max(length(CAST(class AS BLOB)))"
                       " FROM keys WHERE parent = ?");
        keys.bind(1, key).step();
        Statement vals(*this,
                       "SELECT count(*), max(length(CAST(name AS BLOB))), max(length(data)) FROM vals WHERE key = ?");
        vals.bind(1, key).step();
        info.className = self.text(0);
        info.written = static_cast<uint64_t>(self.integer(1));
        info.subKeys = static_cast<DWORD>(keys.integer(0));
        // With no subkeys the maximum is NULL, which reads as 0.
        info.maxSubKeyLength = static_cast<DWORD>(keys.integer(1));
        info.maxClassLength = static_cast<DWORD>(keys.integer(2));
        info.values = static_cast<DWORD>(vals.integer(0));
        info.maxValueNameLength = static_cast<DWORD>(vals.integer(1));
        info.maxValueLength = static_cast<DWORD>(vals.integer(2));
        return error::SUCCESS;
    });
}

} // namespace win32
