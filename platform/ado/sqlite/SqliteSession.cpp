#include "platform/ado/sqlite/SqliteSession.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SqliteCatalogue.h"
#include "platform/ado/SqliteSchema.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/sqlite/SqliteChangeWatch.h"
#include "platform/ado/sqlite/SqliteStatements.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <limits>

namespace ado {

namespace {

std::optional<std::pair<uint64_t, uint64_t>> fileIdentity(const QString& path)
{
    struct stat status { };
    if (::stat(path.toUtf8().constData(), &status) != 0)
        return std::nullopt;
    return std::pair<uint64_t, uint64_t>(status.st_dev, status.st_ino);
}

} // namespace

SqliteSession::SqliteSession(const ConnectionTarget& target, int32_t commandTimeout)
    : Session(target, Dialect::sqlite()),
      m_commandTimeout(commandTimeout)
{
    const QByteArray file = target.databaseName.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const vb::Error error = m_db ? failure() : providerError(Raiser::Sqlite, QString::fromUtf8(sqlite3_errstr(rc)));
        close();
        throw error;
    }
    m_statements = std::make_unique<SqliteStatements>(m_db, [this] { return failure(); });
    m_file = fileIdentity(target.databaseName);
    try {
        applySettings();
    } catch (...) {
        close();
        throw;
    }
}

SqliteSession::~SqliteSession()
{
    close();
}

void SqliteSession::close()
{
    m_statements.reset(); // every statement finalised before the handle closes
    SqliteChangeWatch::forget(m_db);
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteSession::applySettings()
{
    setCommandTimeout(m_commandTimeout);
    if (!SqliteCatalogue::registerFunctions(m_db, target().roles))
        throw failure();
    // WAL lets readers go on while one connection writes; a file that cannot change its journal
    // (read-only) keeps the one it has.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    m_statements->enforceForeignKeys();
    const std::optional<int64_t> version = schemaVersion();
    m_definesGrants = definesGrants();
    for (const QString& statement : SqliteCatalogue::viewStatements(m_definesGrants))
        m_statements->executeOnce(statement.toUtf8().constData());
    // Read again once the catalogue's temporary objects are made, so that the kept statement
    // fits the schema as it now is and is not prepared again at its next run; a change of the
    // schema meanwhile has the grants table looked for again at the next reuse.
    const std::optional<int64_t> now = schemaVersion();
    m_grantsVersion = now == version ? now : std::nullopt;
}

std::optional<int64_t> SqliteSession::schemaVersion()
{
    return m_statements->schemaVersion();
}

bool SqliteSession::schemaFixedInTransaction() const
{
    // Another connection changes the schema only with the write lock, which this one holds.
    return m_db && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE;
}

namespace {

// Virtual-machine steps between two calls of the busy hook while a statement runs: a few
// milliseconds of work.
constexpr int ProgressSteps = 100000;

} // namespace

void SqliteSession::setCommandTimeout(int32_t seconds)
{
    // The time a statement may take is the time it waits for another connection's lock; no
    // limit (0) is a very long wait. The wait is SQLite's busy timeout, done here so that the
    // busy hook runs while it lasts.
    m_commandTimeout = seconds;
    sqlite3_busy_handler(m_db, &SqliteSession::onBusy, this);
    sqlite3_progress_handler(m_db, ProgressSteps, &SqliteSession::onProgress, this);
}

int SqliteSession::onBusy(void* session, int attempts)
{
    // Short sleeps first, as SQLite's own busy timeout does, then 50 ms at a time.
    static constexpr int sleeps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50};
    auto* self = static_cast<SqliteSession*>(session);
    if (attempts == 0)
        self->m_waited = 0;
    const int64_t limit =
        self->m_commandTimeout <= 0 ? std::numeric_limits<int64_t>::max() : int64_t(self->m_commandTimeout) * 1000;
    if (self->m_waited >= limit)
        return 0;
    const int sleep = static_cast<int>(
        std::min<int64_t>(attempts < int(std::size(sleeps)) ? sleeps[attempts] : 50, limit - self->m_waited));
    stillBusy();
    sqlite3_sleep(sleep);
    self->m_waited += sleep;
    return 1;
}

int SqliteSession::onProgress(void* /*session*/)
{
    stillBusy();
    return 0; // go on
}

vb::Error SqliteSession::failure() const
{
    QString message = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(m_db)));
    if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_BUSY) {
        const QString wait = m_commandTimeout <= 0 ? QStringLiteral("without a time limit")
                                                   : QStringLiteral("up to %1 s").arg(m_commandTimeout);
        message = QStringLiteral("%1: another connection holds the write lock on %2 (a writer waits %3, "
                                 "the command timeout)")
                      .arg(message, target().databaseName, wait);
    }
    return providerError(Raiser::Sqlite, message, QString(), target().password);
}

bool SqliteSession::definesGrants()
{
    return !m_statements
                ->queryOnce(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN "
                                           "('table', 'view') AND name = 'sysprotects' COLLATE NOCASE"),
                            {})
                .empty();
}

bool SqliteSession::readyForReuse()
{
    // A database without a file of its own (in memory) is never shared by two connections; a
    // kept session whose catalogue views no longer fit the database (a grants table made or
    // dropped meanwhile) is not reused either.
    // The grants table is looked for again only when the schema changed since it last was.
    try {
        if (!m_file || fileIdentity(target().databaseName) != m_file)
            return false;
        const std::optional<int64_t> version = schemaVersion();
        if (version && version == m_grantsVersion)
            return true;
        if (definesGrants() != m_definesGrants)
            return false;
        m_grantsVersion = version;
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

int64_t SqliteSession::preparations() const
{
    return m_statements ? m_statements->preparations() : 0;
}

void SqliteSession::resetSettings()
{
    // A transaction a statement of the client's own began ("BEGIN" as text) ends here.
    if (!sqlite3_get_autocommit(m_db))
        m_statements->control(SqliteStatements::Control::Rollback);
    m_statements->enforceForeignKeys();
}

QVariant SqliteSession::bindValue(const vb::Variant& value) const
{
    return toBindValue(value, true);
}

ResultSet SqliteSession::execute(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId)
{
    return m_statements->run(sql, parameters, wantInsertId);
}

ResultSet SqliteSession::execute(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId)
{
    return m_statements->run(sql, boundValues, wantInsertId);
}

// The write lock is taken when the transaction begins, while the busy timeout still applies:
// a transaction that first reads and then writes would otherwise be refused at once when
// another connection wrote in between.
void SqliteSession::beginTransaction()
{
    m_statements->control(SqliteStatements::Control::Begin);
}

void SqliteSession::commitTransaction()
{
    m_statements->control(SqliteStatements::Control::Commit);
}

void SqliteSession::rollbackTransaction()
{
    m_statements->control(SqliteStatements::Control::Rollback);
}

std::vector<SchemaColumn> SqliteSession::columns(const QString& /*catalog*/, const QString& /*owner*/,
                                                 const QString& table, const QString& column)
{
    return SqliteSchema::columns(
        [this](const QString& sql, const std::vector<QVariant>& values) {
            return m_statements->queryOnce(sql, values);
        },
        table, column);
}

QStringList SqliteSession::primaryKey(const QString& /*owner*/, const QString& table)
{
    return SqliteSchema::primaryKey(
        [this](const QString& sql, const std::vector<QVariant>& values) {
            return m_statements->queryOnce(sql, values);
        },
        table);
}

} // namespace ado
