#include "platform/ado/sqlite/SqliteSession.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SqliteCatalogue.h"
#include "platform/ado/SqliteSchema.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/sqlite/SqliteStatements.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace ado {

SqliteSession::SqliteSession(const ConnectionTarget& target, int32_t commandTimeout)
    : Session(target, Dialect::sqlite()), m_commandTimeout(commandTimeout)
{
    const QByteArray file = target.databaseName.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const vb::Error error = m_db ? failure() : providerError(Raiser::Sqlite, QString::fromUtf8(sqlite3_errstr(rc)));
        close();
        throw error;
    }
    m_statements = std::make_unique<SqliteStatements>(m_db, [this] { return failure(); });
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
    m_statements.reset();  // every statement finalised before the handle closes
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
    m_statements->execute("PRAGMA foreign_keys = ON");
    const bool definesGrants = !m_statements
                                    ->queryOnce(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN "
                                                               "('table', 'view') AND name = 'sysprotects' COLLATE NOCASE"),
                                                {})
                                    .empty();
    for (const QString& statement : SqliteCatalogue::viewStatements(definesGrants))
        m_statements->execute(statement.toUtf8().constData());
}

void SqliteSession::setCommandTimeout(int32_t seconds)
{
    m_commandTimeout = seconds;
    // The time a statement may take is the time it waits for another connection's lock; no
    // limit (0) is a very long wait.
    const int64_t ms = seconds <= 0 ? std::numeric_limits<int>::max() : int64_t(seconds) * 1000;
    sqlite3_busy_timeout(m_db, static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max())));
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
    m_statements->execute("BEGIN IMMEDIATE");
}

void SqliteSession::commitTransaction()
{
    m_statements->execute("COMMIT");
}

void SqliteSession::rollbackTransaction()
{
    m_statements->execute("ROLLBACK");
}

std::vector<SchemaColumn> SqliteSession::columns(const QString& /*catalog*/, const QString& /*owner*/,
                                                 const QString& table, const QString& column)
{
    return SqliteSchema::columns(
        [this](const QString& sql, const std::vector<QVariant>& values) { return m_statements->queryOnce(sql, values); },
        table, column);
}

QStringList SqliteSession::primaryKey(const QString& /*owner*/, const QString& table)
{
    return SqliteSchema::primaryKey(
        [this](const QString& sql, const std::vector<QVariant>& values) { return m_statements->queryOnce(sql, values); },
        table);
}

} // namespace ado
