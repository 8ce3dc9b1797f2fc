#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>

struct sqlite3;

namespace ado {

class Session;

// Tells a reader whether some tables of a SQLite database may have changed since it last read
// them, so that what it read can be kept: a stamp taken before a read still equals one taken
// later only when, in between, no other connection committed anything to the database (its
// data version), the schema stayed as it was (its schema version), and the session itself wrote
// no row of a watched table (its own writes, counted as they are made and again when their
// transaction ends, so that a reader on another connection that read before the commit is told
// again). Every kind of row change counts: inserts, updates, deletes (a whole table's included),
// rows replaced on conflict, tables without row ids.
namespace SqliteChangeWatch {

struct Stamp {
    // The watch of one open handle: a handle closed and another opened in its place never share it.
    uint64_t watch = 0;
    int64_t dataVersion = 0;
    int64_t schemaVersion = 0;
    uint64_t writes = 0;
    bool operator==(const Stamp&) const = default;
};

// The session's stamp for the named tables (names in any letter case, in any schema), the watch
// set up on the session's first stamp; none for a session that is not on SQLite, or when the
// stamp cannot be read (nothing may then be kept).
std::optional<Stamp> stamp(Session& session, std::initializer_list<const char*> tables);

// The watch of a handle that is about to close, ended.
void forget(sqlite3* handle) noexcept;

} // namespace SqliteChangeWatch

} // namespace ado
