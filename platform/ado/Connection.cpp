/*
 * Keeps at most one database session, and holding one is what makes the connection open. Opening
 * turns the connection string into a target and takes a session for it; Close and destruction roll
 * back a transaction still marked open and release the session. Statements run on that session,
 * and their results become recordsets tied to this connection. Schema requests take the same last
 * step, with a result built in memory from the session's lists. The transaction flag here follows
 * the session's calls, so begin and commit change it only after they succeed.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Session.h"
#include "platform/vb/Conversions.h"

namespace ado {

namespace {

// Gives an empty text for a restriction that is not set: a position past the end of the list, or
// an Empty, Null or Missing value. With {Empty, Empty, "Orders"}, position 2 gives "Orders" and
// positions 0, 1 and 3 give an empty text, so trailing restrictions may be left off.
QString restriction(const std::vector<vb::Variant>& restrictions, size_t index)
{
    if (index >= restrictions.size())
        return {};
    const vb::Variant& v = restrictions[index];
    if (v.isEmpty() || v.isNull() || v.isMissing())
        return {};
    return vb::CStr(v);
}

FieldInfo schemaField(const char* name, int32_t type, int32_t size)
{
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    // 255 stands for no precision and no scale, the value OpenSchema also tests for before it
    // writes those columns.
    f.type = FieldType{type, size, 255, 255};
    return f;
}

// A default QVariant is null, which keeps an absent value apart from an empty text or a zero.
QVariant orNull(bool present, const QVariant& value)
{
    return present ? value : QVariant();
}

} // namespace

std::shared_ptr<Connection> Connection::create()
{
    // The constructor is private, so std::make_shared cannot reach it. Ownership by a shared_ptr
    // is required: shared_from_this, used for each recordset made here, fails without it.
    return std::shared_ptr<Connection>(new Connection());
}

Connection::~Connection()
{
    if (m_session && m_inTransaction) {
        // A destructor must not let an exception out, as that would end the program, so a failed
        // rollback is dropped and the session is still released.
        try {
            m_session->rollback();
        } catch (const vb::Error&) {
        }
    }
    Session::release(std::move(m_session));
}

QString Connection::ConnectionString() const
{
    // Before opening, the text comes back as it was set, password included. Afterwards it is
    // parsed and rebuilt, so spacing and quoting may change: " Data Source=a; PWD=b" becomes "Data
    // Source=a;".
    if (!m_session || m_persistSecurityInfo)
        return m_connectionString;
    ado::ConnectionString cs = ado::ConnectionString::parse(m_connectionString);
    cs.remove(QStringLiteral("Password"));
    cs.remove(QStringLiteral("PWD"));
    return cs.toString();
}

void Connection::setConnectionString(const QString& connectionString)
{
    if (m_session)
        raise(Raiser::Connection, err::ObjectOpen);
    m_connectionString = connectionString;
}

QString Connection::maskedConnectionString() const
{
    return ado::ConnectionString::mask(m_connectionString);
}

void Connection::setCommandTimeout(int32_t seconds)
{
    if (seconds < 0)
        raise(Raiser::Connection, err::ArgumentsWrong);
    m_commandTimeout = seconds;
    // An open session takes the new limit at once; otherwise openTarget passes it on at the next
    // opening.
    if (m_session)
        m_session->setCommandTimeout(seconds);
}

namespace {

// The target a connection string led to last on this thread, for a connection that opens with
// the same string again (the system opens and closes around every step). Only a SQLite target
// is kept: it follows from the text alone, while an ODBC target also depends on the
// environment and files (the driver's name, a Kerberos ticket), which may change.
struct ResolvedTarget {
    // The two texts and the password are the key; the target and the flag are what was derived
    // from them.
    QString connectionString;
    QString userId;
    QString password;
    ConnectionTarget target;
    bool persistSecurityInfo = false;
};

// One slot per thread, so no lock is needed. Resolving another string replaces or clears it.
std::optional<ResolvedTarget>& lastResolved()
{
    thread_local std::optional<ResolvedTarget> last;
    return last;
}

} // namespace

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password)
{
    if (m_session)
        raise(Raiser::Connection, err::ObjectOpen);
    // An empty argument keeps the string set earlier. A given one is stored before anything is
    // resolved, so it stays even when the opening fails.
    if (!connectionString.isEmpty())
        m_connectionString = connectionString;
    std::optional<ResolvedTarget>& last = lastResolved();
    if (last && last->connectionString == m_connectionString && last->userId == userId && last->password == password) {
        // The flag is normally read from the parsed text, which this path skips. Without this line
        // ConnectionString() would go by the flag of an earlier opening.
        m_persistSecurityInfo = last->persistSecurityInfo;
        openTarget(last->target);
        return;
    }
    if (m_connectionString.trimmed().isEmpty())
        raise(Raiser::Odbc, err::Unspecified,
              QStringLiteral(
                  "[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified"));
    ado::ConnectionString cs = ado::ConnectionString::parse(m_connectionString);
    // The arguments go into this local copy only, so m_connectionString does not gain a password
    // passed to Open.
    if (!userId.isEmpty())
        cs.set(QStringLiteral("User ID"), userId);
    if (!password.isEmpty())
        cs.set(QStringLiteral("Password"), password);
    const QString persist = cs.value(QStringLiteral("Persist Security Info"));
    m_persistSecurityInfo = persist.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || persist.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    const ConnectionTarget target = ConnectionTarget::resolve(cs);
    // Stored before the session opens, so a failed opening does not discard it. When resolve
    // raises, the slot keeps its earlier content.
    if (target.backend == ConnectionTarget::Backend::Sqlite)
        last = ResolvedTarget{m_connectionString, userId, password, target, m_persistSecurityInfo};
    else
        last.reset();
    openTarget(target);
}

void Connection::openTarget(const ConnectionTarget& target)
{
    // The members change only once Session::open has returned: a failed opening leaves the
    // connection closed and the former target in place.
    m_session = Session::open(target, m_commandTimeout);
    m_target = target;
    m_inTransaction = false;
}

void Connection::Close()
{
    if (!m_session)
        raise(Raiser::Connection, err::ObjectClosed);
    if (m_inTransaction) {
        // A failed rollback must not keep the connection open, so its error is dropped and closing
        // goes on.
        try {
            m_session->rollback();
        } catch (const vb::Error&) {
        }
    }
    m_inTransaction = false;
    // The session serves the next connection to the same database, unless it failed.
    Session::release(std::move(m_session));
}

// The reference is good only while this connection holds the session, so it must not be kept past
// Close.
Session& Connection::session() const
{
    if (!m_session)
        raise(Raiser::Connection, err::ConnectionUnusable);
    return *m_session;
}

const Dialect& Connection::dialect() const
{
    if (!m_session)
        raise(Raiser::Connection, err::ObjectClosed);
    return m_session->dialect();
}

int32_t Connection::BeginTrans()
{
    // The session is asked for first, so a closed connection reports that rather than a
    // transaction error.
    Session& s = session();
    if (m_inTransaction)
        raise(Raiser::Connection, err::TransactionExists);
    s.begin();
    m_inTransaction = true;
    // The nesting level, which can only be 1 because a nested call is refused.
    return 1;
}

void Connection::CommitTrans()
{
    Session& s = session();
    if (!m_inTransaction)
        raise(Raiser::Connection, err::NoTransaction);
    // If the commit raises, the flag stays true, so RollbackTrans is still accepted and Close
    // still rolls back.
    s.commit();
    m_inTransaction = false;
}

void Connection::RollbackTrans()
{
    Session& s = session();
    if (!m_inTransaction)
        raise(Raiser::Connection, err::NoTransaction);
    // Out of the transaction once the rollback was sent, not before: a rollback that never
    // reached the server leaves it open, for Close to end.
    try {
        s.rollback();
    } catch (...) {
        // With true the caller may try RollbackTrans again; with false the next BeginTrans is
        // accepted.
        m_inTransaction = s.inTransaction();
        throw;
    }
    m_inTransaction = false;
}

std::shared_ptr<Recordset> Connection::Execute(const QString& commandText, const std::vector<vb::Variant>& parameters,
                                               int32_t* recordsAffected)
{
    return executed(commandText, session().run(commandText, parameters), recordsAffected);
}

std::shared_ptr<Recordset> Connection::ExecuteBound(const QString& commandText,
                                                    const std::vector<QVariant>& boundValues, int32_t* recordsAffected)
{
    return executed(commandText, session().run(commandText, boundValues, false), recordsAffected);
}

std::shared_ptr<Recordset> Connection::executed(const QString& commandText, ResultSet result, int32_t* recordsAffected)
{
    // The count is copied out before the result is moved into the recordset.
    if (recordsAffected)
        *recordsAffected = result.rowsAffected;
    return Recordset::fromResult(shared_from_this(), commandText, std::move(result));
}

int32_t Connection::executeCounted(const QString& commandText, const std::vector<vb::Variant>& parameters)
{
    const ResultSet result = session().run(commandText, parameters);
    // The statement has already run by now, so an error here does not undo its changes. A caller
    // that must not keep them needs a transaction around the call.
    requireRowCount(result, Raiser::Connection);
    return result.rowsAffected;
}

int32_t Connection::executeCounted(const QString& commandText, const std::vector<QVariant>& boundValues)
{
    const ResultSet result = session().run(commandText, boundValues, false);
    requireRowCount(result, Raiser::Connection);
    return result.rowsAffected;
}

QString Connection::DefaultDatabase()
{
    if (!m_session)
        raise(Raiser::Connection, err::ObjectClosed);
    const ResultSet result =
        m_session->run(m_session->dialect().selectDefaultDatabase(), std::vector<vb::Variant>{}, false);
    // Each test guards the next, since front() on an empty container is undefined. No row, no
    // column or a Null gives an empty text.
    if (result.rows.empty() || result.rows.front().empty() || result.rows.front().front().isNull())
        return {};
    return result.rows.front().front().toString();
}

std::shared_ptr<Connection> Connection::openSibling() const
{
    if (!m_session || !m_target)
        raise(Raiser::Connection, err::ConnectionUnusable);
    auto sibling = create();
    sibling->m_connectionString = m_connectionString;
    sibling->m_persistSecurityInfo = m_persistSecurityInfo;
    // Must come before openTarget, which hands the timeout to the new session. The target is used
    // as resolved, so credentials passed as arguments to Open carry over although the text lacks
    // them.
    sibling->m_commandTimeout = m_commandTimeout;
    sibling->openTarget(*m_target);
    return sibling;
}

bool Connection::sameTarget(const Connection& other) const
{
    // The sessions are tested too because m_target outlives Close: a closed connection still has
    // one but matches nothing.
    return m_session && other.m_session && m_target && other.m_target && *m_target == *other.m_target;
}

std::shared_ptr<Recordset> Connection::OpenSchema(int32_t schema, const std::vector<vb::Variant>& restrictions)
{
    Session& s = session();
    const bool owners = s.dialect().hasOwners();
    const QString catalog = owners ? restriction(restrictions, 0) : QString();
    const QString owner = owners ? restriction(restrictions, 1) : QString();
    // Positions are fixed, so the table is the third restriction even where the first two are
    // ignored.
    const QString table = restriction(restrictions, 2);
    ResultSet result;
    // No statement ran to set this; it marks a result that has rows to offer, even when nothing
    // matches.
    result.returnsRows = true;
    if (schema == adSchemaColumns) {
        const QString column = restriction(restrictions, 3);
        // Values are matched to fields by position, so a field added or moved here needs the same
        // change in the rows below.
        result.fields = {schemaField("TABLE_CATALOG", adVarWChar, 128),
                         schemaField("TABLE_SCHEMA", adVarWChar, 128),
                         schemaField("TABLE_NAME", adVarWChar, 128),
                         schemaField("COLUMN_NAME", adVarWChar, 128),
                         schemaField("ORDINAL_POSITION", adInteger, 4),
                         schemaField("COLUMN_HASDEFAULT", adBoolean, 2),
                         schemaField("COLUMN_DEFAULT", adVarWChar, 4000),
                         schemaField("COLUMN_FLAGS", adInteger, 4),
                         schemaField("IS_NULLABLE", adBoolean, 2),
                         schemaField("DATA_TYPE", adSmallInt, 2),
                         schemaField("CHARACTER_MAXIMUM_LENGTH", adInteger, 4),
                         schemaField("NUMERIC_PRECISION", adSmallInt, 2),
                         schemaField("NUMERIC_SCALE", adSmallInt, 2),
                         schemaField("TYPE_NAME", adVarWChar, 128),
                         schemaField("PRIMARY_KEY", adBoolean, 2)};
        for (const SchemaColumn& c : s.columns(catalog, owner, table, column)) {
            // Serves only to work out COLUMN_FLAGS through attributes(), from the type,
            // nullability and key membership set here.
            FieldInfo info;
            info.type = c.type;
            info.nullable = c.nullable;
            info.keyColumn = c.primaryKey;
            // A length is given for text and binary columns only. Precision and scale are likewise
            // Null when they hold 255, while a precision of 18 is written as 18.
            const bool sized = c.type.isText() || c.type.isBinary();
            result.rows.push_back(
                {orNull(!c.catalog.isEmpty(), c.catalog), orNull(!c.owner.isEmpty(), c.owner), c.table, c.name,
                 c.ordinal, c.hasDefault, orNull(c.hasDefault, c.defaultText), info.attributes(), c.nullable,
                 c.type.type, orNull(sized, c.type.definedSize), orNull(c.type.precision != 255, c.type.precision),
                 orNull(c.type.numericScale != 255, c.type.numericScale), c.declaredType, c.primaryKey});
        }
    } else if (schema == adSchemaPrimaryKeys) {
        // Columns may be listed without naming a table, but a primary key is looked up for one
        // table.
        if (table.isEmpty())
            raise(Raiser::Connection, err::ArgumentsWrong);
        result.fields = {schemaField("TABLE_CATALOG", adVarWChar, 128), schemaField("TABLE_SCHEMA", adVarWChar, 128),
                         schemaField("TABLE_NAME", adVarWChar, 128), schemaField("COLUMN_NAME", adVarWChar, 128),
                         schemaField("ORDINAL", adInteger, 4)};
        int ordinal = 0;
        // Numbers the columns from 1 in the order the session lists them: a key on A and B gives A
        // 1 and B 2. The catalogue is only echoed into the rows; the lookup goes by owner and
        // table.
        for (const QString& column : s.primaryKey(owner, table))
            result.rows.push_back(
                {orNull(!catalog.isEmpty(), catalog), orNull(!owner.isEmpty(), owner), table, column, ++ordinal});
    } else {
        raise(Raiser::Connection, err::ArgumentsWrong);
    }
    auto rs = Recordset::fromResult(shared_from_this(), QString(), std::move(result));
    return rs;
}

} // namespace ado
