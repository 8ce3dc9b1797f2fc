#pragma once
#include "platform/ado/ConnectionTarget.h"
#include "platform/ado/FieldType.h"
#include "platform/ado/ResultSet.h"
#include "platform/ado/SchemaColumn.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ado {

class Dialect;

// One open database session behind a Connection. Each backend has its own: SQLite on its own
// handle (sqlite/) and ODBC through QtSql (odbc/); Connection::Open picks one from the target.
// Every statement goes through run(), which reads its whole result before it returns, so that
// no statement ever keeps the session busy.
class Session {
public:
    // Opens a session of the backend the target names, or takes back one that a connection to
    // the same target closed (SessionPool); raises the provider's error when the database cannot
    // be reached.
    static std::unique_ptr<Session> open(const ConnectionTarget& target, int32_t commandTimeout);
    // Hands back a session its connection is done with: kept for the next open of its target
    // when it came from the pool's backends and is sound, closed otherwise.
    static void release(std::unique_ptr<Session> session);

    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const ConnectionTarget& target() const { return m_target; }
    const Dialect& dialect() const { return *m_dialect; }

    // Runs one statement with a value for each ? mark, in order. The new row's id is asked for
    // only when wanted, as some drivers need a statement of their own for it.
    ResultSet run(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId = false);
    // The same with values already in the form bindValue() gives.
    ResultSet run(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId);

    // A transaction begun here may write: on SQLite it takes the write lock at once, so that a
    // writer waits for another rather than failing when it first writes.
    void begin();
    void commit();
    // Rolls back the open transaction. Where the server has already ended it (a deadlock's
    // victim is rolled back by the server), a failure of the rollback is no failure: the
    // transaction is over, and the error that ended it is the one to report.
    void rollback();
    // Whether a statement of the open transaction failed in a way that made the server roll the
    // transaction back.
    bool transactionEndedByServer() const { return m_transactionEnded; }
    // Whether a transaction begun here is open: false again once its commit went through or
    // its rollback was sent.
    bool inTransaction() const { return m_inTransaction; }

    // For the pool: whether the session may serve another connection (it was opened for the
    // pool, no statement or transaction control of it failed, and no transaction is open);
    // puts it back in the state a new session starts in, false when that fails; and whether
    // a kept session still reaches its database.
    bool reusable() const { return m_poolable && !m_failed && !m_inTransaction; }
    bool resetForReuse() noexcept;
    virtual bool readyForReuse() { return true; }

    // How many times this session has prepared a statement, preparations again after a change
    // of the schema or an expiry included, where the backend counts them (SQLite); 0 elsewhere.
    // For tests and measurements.
    virtual int64_t preparations() const { return 0; }

    // Seconds a statement may take (0: no limit); on SQLite, how long it waits for a lock.
    virtual void setCommandTimeout(int32_t seconds) = 0;

    // A Variant as this backend binds it (dates as SQLite's text, or as date-times for ODBC).
    virtual QVariant bindValue(const vb::Variant& value) const = 0;
    // A bound value (as bindValue() gives it, or as a statement read it) for a column of the
    // given type, where the backend binds by the column's type: on ODBC, text for a varchar
    // column is declared as such, so that the server compares it with the column without
    // converting the column, and a Null carries the column's type.
    virtual QVariant forColumn(const QVariant& bound, const FieldType& columnType) const;

    // Where each column of a statement's result comes from, as the server describes the
    // statement without running it (SQL Server's browse-mode description): the table as a
    // reference this session's dialect reads ("[Planning].[dbo].[Applications]") and the
    // column, both empty for a computed column. Empty when the server describes nothing,
    // as SQLite does not; asked once per text.
    struct SourceColumn {
        QString table;
        QString column;
    };
    virtual std::vector<SourceColumn> describeSource(const QString& sql);

    // Catalogue reads; owner and catalogue restrictions are dropped where the server has none.
    virtual std::vector<SchemaColumn> columns(const QString& catalog, const QString& owner, const QString& table,
                                              const QString& column) = 0;
    virtual QStringList primaryKey(const QString& owner, const QString& table) = 0;
    // Every column of a table as columns() gives them, kept by the session: the catalogue is
    // asked once per table, and again after the schema may have changed: a statement of this
    // session changed it or failed, or (where the backend can tell, as SQLite can) another
    // connection changed it.
    const std::vector<SchemaColumn>& tableColumns(const QString& catalog, const QString& owner, const QString& table);
    // The types of named columns of a table as `read` finds them in tableColumns(), kept with
    // the table's columns and dropped whenever those would be read again, so that a statement
    // run for every record finds its columns' types without a look-up by name. Kept by the
    // owner, table and columns exactly as asked.
    using ColumnTypes = std::vector<std::optional<FieldType>>;
    const ColumnTypes& columnTypes(const QString& owner, const QString& table, const QStringList& columns,
                                   const std::function<ColumnTypes()>& read);

    // A seam for tests and measurements, per thread: the hook sees the text of every statement
    // that a session of this thread sends for its callers, transaction control included
    // ("BEGIN TRANSACTION", "COMMIT TRANSACTION", "ROLLBACK TRANSACTION"), before it goes to the
    // database. An error the hook throws is that statement's failure, and the statement is not
    // sent. Returns the hook that was set before; an empty one removes it.
    using StatementHook = std::function<void(const QString& statement)>;
    static StatementHook setStatementHook(StatementHook hook);

    // Called now and then on this thread while a session's statement runs long or waits for
    // another connection's lock (SQLite), so that a window can show that work goes on. It must
    // not use a session; what it throws is dropped. Returns the hook set before.
    using BusyHook = std::function<void()>;
    static BusyHook setBusyHook(BusyHook hook);

    // A seam for tests, per thread: when set, Session::open asks the opener for the session of
    // a target, so that a test can stand a session in for a server it does not have. Returns
    // the opener set before; an empty one restores the backends'.
    using Opener = std::function<std::unique_ptr<Session>(const ConnectionTarget& target, int32_t commandTimeout)>;
    static Opener setOpener(Opener opener);
    // The session of the target's own backend, whatever opener is set.
    static std::unique_ptr<Session> openBackend(const ConnectionTarget& target, int32_t commandTimeout);

protected:
    Session(const ConnectionTarget& target, const Dialect& dialect);
    void setDialect(const Dialect& dialect) { m_dialect = &dialect; }
    // Runs this thread's busy hook, if any.
    static void stillBusy() noexcept;
    // The backend's part of resetForReuse(): what a client may have changed of the session's
    // settings, set back. Throws when it cannot.
    virtual void resetSettings() = 0;
    // Whether the statement changes the schema (ALTER, CREATE, DROP).
    static bool changesSchema(const QString& sql);
    // A number that changes whenever the database's schema does, where the backend has one
    // (SQLite's schema version); none elsewhere.
    virtual std::optional<int64_t> schemaVersion() { return std::nullopt; }
    // Whether no other connection can change the schema while a transaction begun here is open
    // (SQLite's transactions take the write lock when they begin), so that the schema version
    // read once in the transaction holds until it ends or a statement of its own changes it.
    virtual bool schemaFixedInTransaction() const { return false; }

    virtual ResultSet execute(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId) = 0;
    virtual ResultSet execute(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId) = 0;
    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

private:
    template <typename Values>
    ResultSet runChecked(const QString& sql, const Values& values, bool wantInsertId);

    ConnectionTarget m_target;
    const Dialect* m_dialect;
    bool m_inTransaction = false;
    bool m_transactionEnded = false;
    bool m_poolable = false;
    bool m_failed = false;
    // Drops what tableColumns() and columnTypes() keep when the schema version moved.
    void followSchema();
    void forgetSchema();

    // tableColumns(), by catalogue, owner and table as asked, and the schema version they fit.
    std::unordered_map<QString, std::vector<SchemaColumn>> m_tableColumns;
    std::optional<int64_t> m_tableColumnsVersion;
    // Whether that version was read in the open transaction (see schemaFixedInTransaction()).
    bool m_versionReadInTransaction = false;
    // columnTypes(), the most recently asked last.
    struct KeptTypes {
        QString owner;
        QString table;
        QStringList columns;
        ColumnTypes types;
    };
    std::vector<KeptTypes> m_columnTypes;
};

} // namespace ado
