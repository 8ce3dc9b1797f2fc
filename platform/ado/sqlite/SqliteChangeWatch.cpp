#include "platform/ado/sqlite/SqliteChangeWatch.h"

#include "platform/ado/sqlite/SqliteSession.h"

// The row-change hook is built into the library the system uses (checked at run time below);
// its declarations are only given when this is defined.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ado::SqliteChangeWatch {

namespace {

std::atomic<uint64_t> lastSerial{0};

// The hooks' state for one handle. The hooks are the handle's only ones of their kinds: the data
// layer sets no other, and one that another caller set in their place is found at the next
// stamp (the watch then counts a write, as it may have missed one, and sets its own again).
struct Watch {
    explicit Watch(sqlite3* handle) : db(handle) { }
    ~Watch()
    {
        sqlite3_finalize(dataVersion);
        sqlite3_finalize(schemaVersion);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool watches(const char* table) const
    {
        for (const std::string& name : tables)
            if (sqlite3_stricmp(name.c_str(), table) == 0)
                return true;
        return false;
    }
    // A statement's single integer, from a statement kept for the purpose; none on failure.
    std::optional<int64_t> read(sqlite3_stmt*& statement, const char* sql)
    {
        if (!statement
            && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            statement = nullptr;
            return std::nullopt;
        }
        std::optional<int64_t> value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
        return value;
    }
    // Sets the hooks that are not (or no longer) this watch's; whether one had to be.
    bool hooksSet();

    sqlite3* db;
    const uint64_t serial = ++lastSerial;
    std::vector<std::string> tables;
    uint64_t writes = 0;
    // A watched table was written in the transaction still open.
    bool written = false;
    sqlite3_stmt* dataVersion = nullptr;
    sqlite3_stmt* schemaVersion = nullptr;
};

void onRowChange(void* watch, sqlite3*, int, const char*, const char* table, sqlite3_int64, sqlite3_int64)
{
    auto* self = static_cast<Watch*>(watch);
    if (table && self->watches(table)) {
        ++self->writes;
        self->written = true;
    }
}

void onTransactionEnd(Watch* self)
{
    if (self->written) {
        ++self->writes;
        self->written = false;
    }
}

int onCommit(void* watch)
{
    onTransactionEnd(static_cast<Watch*>(watch));
    return 0; // the commit goes on
}

void onRollback(void* watch)
{
    onTransactionEnd(static_cast<Watch*>(watch));
}

bool Watch::hooksSet()
{
    bool replaced = false;
    replaced |= sqlite3_preupdate_hook(db, onRowChange, this) != this;
    replaced |= sqlite3_commit_hook(db, onCommit, this) != this;
    replaced |= sqlite3_rollback_hook(db, onRollback, this) != this;
    return replaced;
}

struct Watches {
    std::mutex mutex;
    std::unordered_map<sqlite3*, std::unique_ptr<Watch>> byHandle;
};

Watches& watches()
{
    static Watches* all = new Watches; // outlives every handle, those closed at exit included
    return *all;
}

Watch* watchOf(sqlite3* db)
{
    Watches& all = watches();
    const std::lock_guard lock(all.mutex);
    std::unique_ptr<Watch>& watch = all.byHandle[db];
    if (!watch)
        watch = std::make_unique<Watch>(db);
    return watch.get();
}

bool rowChangesSeen()
{
    static const bool seen = sqlite3_compileoption_used("ENABLE_PREUPDATE_HOOK") != 0;
    return seen;
}

} // namespace

std::optional<Stamp> stamp(Session& session, std::initializer_list<const char*> tables)
{
    auto* sqlite = dynamic_cast<SqliteSession*>(&session);
    if (!sqlite || !sqlite->handle() || !rowChangesSeen())
        return std::nullopt;
    Watch& watch = *watchOf(sqlite->handle());
    // What was written before the watch saw it (a table newly watched, the hooks set for the
    // first time or again) is not known: counted as a write, and, within a transaction, as a
    // write that its end counts again.
    bool unknown = false;
    for (const char* table : tables) {
        if (!watch.watches(table)) {
            watch.tables.emplace_back(table);
            unknown = true;
        }
    }
    unknown |= watch.hooksSet();
    if (unknown) {
        ++watch.writes;
        if (!sqlite3_get_autocommit(watch.db))
            watch.written = true;
    }
    const std::optional<int64_t> data = watch.read(watch.dataVersion, "PRAGMA main.data_version");
    const std::optional<int64_t> schema = watch.read(watch.schemaVersion, "PRAGMA main.schema_version");
    if (!data || !schema)
        return std::nullopt;
    return Stamp{watch.serial, *data, *schema, watch.writes};
}

void forget(sqlite3* handle) noexcept
{
    if (!handle)
        return;
    std::unique_ptr<Watch> ended;
    {
        Watches& all = watches();
        const std::lock_guard lock(all.mutex);
        const auto found = all.byHandle.find(handle);
        if (found == all.byHandle.end())
            return;
        ended = std::move(found->second);
        all.byHandle.erase(found);
    }
    sqlite3_preupdate_hook(handle, nullptr, nullptr);
    sqlite3_commit_hook(handle, nullptr, nullptr);
    sqlite3_rollback_hook(handle, nullptr, nullptr);
}

} // namespace ado::SqliteChangeWatch
