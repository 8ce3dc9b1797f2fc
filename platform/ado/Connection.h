#pragma once
#include "platform/ado/AdoConstants.h"
#include "platform/ado/ConnectionTarget.h"
#include "platform/ado/ResultSet.h"
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace ado {

class Dialect;
class Recordset;
class Session;

// An ADO connection. It exists unopened (a component may hand one out for its client to fill
// in) and is opened from an ADO connection string. Each open connection is a database session
// of its own; a sibling made with openSibling() is another session to the same database, made
// from the parameters in memory, so that no password is read back from text.
// Late-bound clients reach the same members by their ADO names (ConnectionString, Open,
// Execute, ...), so a connection can travel between components as an object.
class Connection final : public com::Object {
public:
    static std::shared_ptr<Connection> create();
    ~Connection() override;
    QString typeName() const override { return QStringLiteral("Connection"); }
    const com::MemberTable& members() const override;

    std::shared_ptr<Connection> shared_from_this()
    {
        return std::static_pointer_cast<Connection>(com::Object::shared_from_this());
    }
    std::shared_ptr<const Connection> shared_from_this() const
    {
        return std::static_pointer_cast<const Connection>(com::Object::shared_from_this());
    }

    // As ADO gives it back: after opening, without the password unless the string asks to
    // keep it (Persist Security Info=True).
    QString ConnectionString() const;
    // Error 3705 while the connection is open.
    void setConnectionString(const QString& connectionString);
    // For anything shown or logged: every password replaced by "****".
    QString maskedConnectionString() const;

    // Seconds a statement may take (0: no limit); on SQLite, how long a statement waits for
    // another connection's lock.
    int32_t CommandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int32_t seconds);

    // Opens with the given connection string (or the one set before); a user name or password
    // given here replaces the string's. Error 3705 when already open.
    void Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {});
    // Error 3704 when not open. A transaction still open is rolled back.
    void Close();
    int32_t State() const { return m_session ? adStateOpen : adStateClosed; }

    // One transaction at a time: a nested BeginTrans is refused (0x8004D013), as SQL Server's
    // provider refuses it; CommitTrans and RollbackTrans without one fail with 0x8004D00E.
    int32_t BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

    // Runs a statement with ? parameters bound in order. Returns the rows as a forward-only,
    // read-only recordset, or a closed one for a statement without rows.
    std::shared_ptr<Recordset> Execute(const QString& commandText, const std::vector<vb::Variant>& parameters = {},
                                       int32_t* recordsAffected = nullptr);
    // The same with values already bound for their columns (ColumnValues::bound).
    std::shared_ptr<Recordset> ExecuteBound(const QString& commandText, const std::vector<QVariant>& boundValues,
                                            int32_t* recordsAffected = nullptr);
    // Runs a statement that changes rows, for a caller that acts on how many it changed: a
    // server that does not say (-1, as every count is under SET NOCOUNT ON) raises an error
    // rather than passing for one that changed none.
    int32_t executeCounted(const QString& commandText, const std::vector<vb::Variant>& parameters);
    int32_t executeCounted(const QString& commandText, const std::vector<QVariant>& boundValues);

    // The database the connection works in: the server's current database on SQL Server,
    // "main" on SQLite. Error 3704 when not open.
    QString DefaultDatabase();

    // A new open connection to the same database, outside this one's transaction.
    std::shared_ptr<Connection> openSibling() const;
    // Whether both connections are open to the same database with the same credentials.
    bool sameTarget(const Connection& other) const;

    // adSchemaColumns with restrictions catalogue, owner, table, column (Empty, Null or Missing
    // for none), or adSchemaPrimaryKeys with catalogue, owner, table. Restrictions are exact
    // names. SQLite has no owners or catalogues: there those two restrictions are ignored.
    std::shared_ptr<Recordset> OpenSchema(int32_t schema, const std::vector<vb::Variant>& restrictions = {});

    // The SQL of the server reached; error 3704 when not open.
    const Dialect& dialect() const;
    // The open session, for recordsets and commands; error 3709 when not open.
    Session& session() const;

private:
    Connection() = default;
    void openTarget(const ConnectionTarget& target);
    std::shared_ptr<Recordset> executed(const QString& commandText, ResultSet result, int32_t* recordsAffected);

    QString m_connectionString;
    bool m_persistSecurityInfo = false;
    std::optional<ConnectionTarget> m_target;
    int32_t m_commandTimeout = 30;
    std::unique_ptr<Session> m_session;
    bool m_inTransaction = false;
};

} // namespace ado
