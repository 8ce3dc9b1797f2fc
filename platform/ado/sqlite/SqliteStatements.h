#pragma once
#include "platform/ado/ResultSet.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// The statements of a SQLite session, run on the session's own handle: each
// text is prepared once and kept, values are bound from Variants as they are, and rows are
// read straight into the result. The same rules as for any session: a result is read whole
// and the statement released before run() returns, so no statement ever holds the connection.
class SqliteStatements {
public:
    // `failure` makes the error of a statement SQLite refused, from the handle's last error.
    SqliteStatements(sqlite3* db, std::function<vb::Error()> failure);
    ~SqliteStatements();
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // Runs one statement with a value for each ? mark, in order. Raises the provider's error
    // when SQLite refuses it, and 0x80040E10 when fewer values than marks are given.
    ResultSet run(const QString& sql, std::span<const vb::Variant> parameters, bool wantInsertId);
    ResultSet run(const QString& sql, std::span<const QVariant> boundValues, bool wantInsertId);

    // A query prepared for this one run and not kept (catalogue reads), giving its rows.
    std::vector<std::vector<QVariant>> queryOnce(const QString& sql, std::span<const QVariant> values);

    // Transaction control, kept prepared like every other statement.
    enum class Control { Begin, Commit, Rollback };
    void control(Control which);
    // The main database's schema version, read by a statement kept for it.
    int64_t schemaVersion();
    // A statement without a result run once and not kept (the session's set-up).
    void executeOnce(const char* sql);
    // Foreign keys enforced. Set on the handle rather than by PRAGMA: a PRAGMA that sets a flag
    // expires every prepared statement of the handle, even when the flag was set already, and
    // each would then be prepared again at its next run.
    void enforceForeignKeys();

    // How many times statements were prepared here (kept, run once, or SQLite's own
    // preparations again after a change of the schema or an expiry); for tests and measurements.
    int64_t preparations() const { return m_preparations; }

    // Drops every kept statement (before the handle closes).
    void finalizeAll();

private:
    struct Statement {
        sqlite3_stmt* handle = nullptr;
        FieldList fields;
        int described = -1; // SQLite prepares a statement again after a change of the schema
        int reprepared = 0; // its preparations again counted so far
    };

    Statement& prepared(const QString& sql);
    std::unordered_map<QString, Statement>::iterator prepare(const QString& sql);
    template <class Value>
    ResultSet runPrepared(const QString& sql, std::span<const Value> values, bool wantInsertId);
    sqlite3_stmt* prepareHandle(const QString& text);
    void countPreparedAgain(Statement& statement);
    void bind(sqlite3_stmt* statement, int index, const vb::Variant& value);
    void bind(sqlite3_stmt* statement, int index, const QVariant& value);
    [[noreturn]] void fail();

    sqlite3* m_db;
    std::function<vb::Error()> m_failure;
    std::unordered_map<QString, Statement> m_statements;
    // The last statements run, found again by the text's own storage without hashing it:
    // callers run the same few texts over and over (a record's creation runs eight in turn).
    // The key copy keeps that storage alive, so equal storage means equal text.
    struct Recent {
        QString key;
        Statement* statement = nullptr;
    };
    std::array<Recent, 12> m_recent;
    size_t m_nextRecent = 0;
    // The transaction control statements, by Control, prepared on first use.
    std::array<Statement, 3> m_control;
    Statement m_schemaVersion;
    // A kept statement of the session's own, prepared on first use.
    sqlite3_stmt* ownStatement(Statement& statement, const char16_t* text);
    int64_t m_preparations = 0;
};

} // namespace ado
