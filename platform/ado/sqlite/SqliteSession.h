#pragma once
#include "platform/ado/Session.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

struct sqlite3;

namespace ado {

class SqliteStatements;

// A session on a SQLite file through SQLite's own handle: WAL journal, a busy timeout from the
// command timeout, foreign keys on, and the catalogue that the system's statements expect of
// SQL Server (SqliteCatalogue). The file must exist: a missing database is an error, as it is on
// a server, rather than a new empty file.
class SqliteSession final : public Session {
public:
    SqliteSession(const ConnectionTarget& target, int32_t commandTimeout);
    ~SqliteSession() override;

    void setCommandTimeout(int32_t seconds) override;
    QVariant bindValue(const vb::Variant& value) const override;
    std::vector<SchemaColumn> columns(const QString& catalog, const QString& owner, const QString& table,
                                      const QString& column) override;
    QStringList primaryKey(const QString& owner, const QString& table) override;

    bool readyForReuse() override;
    int64_t preparations() const override;
    // The handle, for what watches the database alongside the session (SqliteChangeWatch).
    sqlite3* handle() const { return m_db; }

protected:
    void resetSettings() override;
    std::optional<int64_t> schemaVersion() override;
    bool schemaFixedInTransaction() const override;
    ResultSet execute(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId) override;
    ResultSet execute(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    // The error of what SQLite last refused; a lock that outlasted the wait names the file.
    vb::Error failure() const;
    void applySettings();
    void close();

    static int onBusy(void* session, int attempts);
    static int onProgress(void* session);

    sqlite3* m_db = nullptr;
    int32_t m_commandTimeout = 30;
    // Milliseconds waited so far for the lock the statement now waits for.
    int64_t m_waited = 0;
    // The file the session opened (device, inode): a kept session is not reused once another
    // file has taken its name.
    std::optional<std::pair<uint64_t, uint64_t>> m_file;
    // Whether the catalogue views were made over a grants table of the database's own.
    bool m_definesGrants = false;
    // The schema version at which the grants table was last looked for.
    std::optional<int64_t> m_grantsVersion;
    bool definesGrants();
    std::unique_ptr<SqliteStatements> m_statements;
};

} // namespace ado
