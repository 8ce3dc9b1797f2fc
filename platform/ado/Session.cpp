/*
 * Carries a connection's statements and transactions to its backend and keeps the state around
 * them. A session comes from this thread's opener, from the pool or from a new backend, and goes
 * back through release(). In between, run() checks the text, tells the hook, executes, types the
 * columns that have no known type and notes failures. Those notes decide whether the pool may keep
 * the session; together with the schema version they also decide how long columns and types read
 * from the catalogue are kept.
 */
#include "platform/ado/Session.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/SessionPool.h"
#include "platform/ado/odbc/OdbcSession.h"
#include "platform/ado/sqlite/SqliteSession.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace ado {

namespace {

Session::StatementHook& statementHook()
{
    // Each thread has its own hook, handed out by reference so that the setter can swap it in
    // place.
    thread_local Session::StatementHook hook;
    return hook;
}

Session::BusyHook& busyHook()
{
    thread_local Session::BusyHook hook;
    return hook;
}

Session::Opener& opener()
{
    thread_local Session::Opener open;
    return open;
}

void announce(const QString& statement)
{
    // run(), begin(), commit() and rollback() announce before they send and outside their try
    // blocks, so an error from the hook leaves the session's flags as they were.
    if (const Session::StatementHook& hook = statementHook())
        hook(statement);
}

bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

void checkText(const ConnectionTarget& target, const QString& sql)
{
    if (isBlank(sql))
        raise(target.backend == ConnectionTarget::Backend::Sqlite ? Raiser::Sqlite : Raiser::Odbc, err::ArgumentsWrong,
              QStringLiteral("Command text was not set for the command object."));
}

// An expression without a declared type is typed by the values it gave, as a server types it.
void typeFromValues(FieldInfo& field, const std::vector<std::vector<QVariant>>& rows, size_t column)
{
    // The first number or binary value settles the type at once, while text only raises the
    // longest length and the search goes on: 'ab', Null, 'abcd' gives adVarChar of length 4, but
    // 'ab' followed by 7 gives an integer.
    int32_t longest = 0;
    for (const auto& row : rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int: {
            const qlonglong n = v.toLongLong();
            // 5 fits and gives adInteger; 3000000000 is above 2147483647 and gives adBigInt.
            const bool small = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
            field.type = small ? FieldType{adInteger, 4, 10, 255} : FieldType{adBigInt, 8, 19, 255};
            return;
        }
        case QMetaType::Double: field.type = FieldType{adDouble, 8, 15, 255}; return;
        case QMetaType::QByteArray:
            field.type = FieldType{adVarBinary, static_cast<int32_t>(v.toByteArray().size()), 255, 255};
            return;
        default: longest = std::max<int32_t>(longest, static_cast<int32_t>(v.toString().size()));
        }
    }
    // Without rows, or with Nulls alone, longest is still 0 and the column becomes text of length
    // 1.
    field.type = FieldType{adVarChar, std::max(longest, 1), 255, 255};
}

ResultSet typeExpressions(ResultSet result)
{
    for (size_t i = 0; i < result.fields.size(); ++i)
        if (!result.fields[i].typeKnown)
            typeFromValues(result.fields.edit()[i], result.rows, i);
    return result;
}

} // namespace

std::unique_ptr<Session> Session::open(const ConnectionTarget& target, int32_t commandTimeout)
{
    // An opener goes before the pool, and its session does not get the m_poolable mark set below.
    if (const Opener& open = opener())
        return open(target, commandTimeout);
    if (std::unique_ptr<Session> kept = SessionPool::take(target)) {
        // A kept session was last set up for another connection, so the timeout is set anew.
        kept->setCommandTimeout(commandTimeout);
        return kept;
    }
    std::unique_ptr<Session> session = openBackend(target, commandTimeout);
    // Set here and nowhere else: a session made by calling openBackend() directly is not reusable,
    // and release() closes it.
    session->m_poolable = true;
    return session;
}

void Session::release(std::unique_ptr<Session> session)
{
    SessionPool::give(std::move(session));
}

bool Session::resetForReuse() noexcept
{
    if (!reusable())
        return false;
    try {
        resetSettings();
    } catch (...) {
        // Nothing sets m_failed back, so a session that could not be reset is never offered for
        // reuse again.
        m_failed = true;
        return false;
    }
    m_transactionEnded = false;
    return true;
}

std::unique_ptr<Session> Session::openBackend(const ConnectionTarget& target, int32_t commandTimeout)
{
    switch (target.backend) {
    case ConnectionTarget::Backend::Sqlite: return std::make_unique<SqliteSession>(target, commandTimeout);
    case ConnectionTarget::Backend::Odbc: return std::make_unique<OdbcSession>(target, commandTimeout);
    }
    raise(Raiser::Connection, err::Unspecified);
}

// The target is copied, but the dialect is only pointed to and must outlive the session.
Session::Session(const ConnectionTarget& target, const Dialect& dialect) : m_target(target), m_dialect(&dialect)
{
}

Session::~Session() = default;

Session::StatementHook Session::setStatementHook(StatementHook hook)
{
    // The former hook is returned so that the caller can put it back.
    return std::exchange(statementHook(), std::move(hook));
}

Session::BusyHook Session::setBusyHook(BusyHook hook)
{
    return std::exchange(busyHook(), std::move(hook));
}

Session::Opener Session::setOpener(Opener open)
{
    return std::exchange(opener(), std::move(open));
}

std::vector<Session::SourceColumn> Session::describeSource(const QString& /*sql*/)
{
    return {};
}

QVariant Session::forColumn(const QVariant& bound, const FieldType& /*columnType*/) const
{
    return bound;
}

void Session::stillBusy() noexcept
{
    // An exception leaving a noexcept function would end the program, so it is caught here.
    try {
        if (const BusyHook& hook = busyHook())
            hook();
    } catch (...) {
        // A window that cannot show itself does not stop the statement.
    }
}

namespace {

bool startsWithAny(const QString& sql, std::initializer_list<const char*> words)
{
    // Beginnings are compared, not whole words, so "created" also counts as CREATE. In
    // runChecked() such a match costs no more than another read of the catalogue or the schema
    // version.
    const QStringView text = QStringView(sql).trimmed();
    for (const char* word : words)
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Transaction control sent as a statement's text rather than through begin() and commit().
bool controlsTransaction(const QString& sql)
{
    return startsWithAny(sql, {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"});
}

} // namespace

bool Session::changesSchema(const QString& sql)
{
    return startsWithAny(sql, {"ALTER", "CREATE", "DROP"});
}

void Session::forgetSchema()
{
    // References given out by tableColumns() and columnTypes() end here. The version number stays,
    // but with the flag cleared the next look-up asks for it again.
    m_tableColumns.clear();
    m_columnTypes.clear();
    m_versionReadInTransaction = false;
}

void Session::followSchema()
{
    // Inside a transaction that holds the database's write lock nobody else can change the
    // schema, and a change of this session's own drops what is kept (runChecked).
    if (m_versionReadInTransaction && m_inTransaction && schemaFixedInTransaction())
        return;
    const std::optional<int64_t> version = schemaVersion();
    // Two absent versions compare equal, so a backend without a version drops nothing here and
    // relies on runChecked() to do it.
    if (version != m_tableColumnsVersion) {
        forgetSchema();
        m_tableColumnsVersion = version;
    }
    // Set after forgetSchema(), which clears the flag.
    m_versionReadInTransaction = m_inTransaction && schemaFixedInTransaction();
}

const std::vector<SchemaColumn>& Session::tableColumns(const QString& catalog, const QString& owner,
                                                       const QString& table)
{
    followSchema();
    // The separator keeps owner "ab" with table "c" apart from owner "a" with table "bc".
    const QString key = catalog + u'\x1f' + owner + u'\x1f' + table;
    auto found = m_tableColumns.find(key);
    // Adding further tables does not move an entry of the map, so the returned reference holds
    // until forgetSchema() clears it.
    if (found == m_tableColumns.end())
        found = m_tableColumns.emplace(key, columns(catalog, owner, table, QString())).first;
    return found->second;
}

const Session::ColumnTypes& Session::columnTypes(const QString& owner, const QString& table, const QStringList& columns,
                                                 const std::function<ColumnTypes()>& read)
{
    followSchema();
    // A hit does not move its set, so once eight are kept, a ninth pushes out the one that was
    // read first.
    for (auto kept = m_columnTypes.rbegin(); kept != m_columnTypes.rend(); ++kept)
        if (kept->table == table && kept->owner == owner && kept->columns == columns)
            return kept->types;
    // A few sets are enough: the statements that run for every record name the same columns.
    constexpr size_t keptSets = 8;
    // read() may go through tableColumns(), which can clear this very list, so it runs before the
    // list is changed. The returned reference holds only until the list next changes.
    ColumnTypes types = read();
    if (m_columnTypes.size() >= keptSets)
        m_columnTypes.erase(m_columnTypes.begin());
    m_columnTypes.push_back({owner, table, columns, std::move(types)});
    return m_columnTypes.back().types;
}

template <typename Values>
ResultSet Session::runChecked(const QString& sql, const Values& values, bool wantInsertId)
{
    checkText(m_target, sql);
    announce(sql);
    try {
        ResultSet result = typeExpressions(execute(sql, values, wantInsertId));
        // Transaction control sent as text may end the transaction that the version reading relied
        // on, so only that reading is given up; the kept columns stay until the version proves
        // different.
        if (changesSchema(sql))
            forgetSchema();
        else if (m_versionReadInTransaction && controlsTransaction(sql))
            m_versionReadInTransaction = false;
        return result;
    } catch (const vb::Error& error) {
        // A statement that failed may have met a table that is no longer as it was read.
        forgetSchema();
        m_failed = true;
        // m_inTransaction stays true although the server has ended the transaction: the caller
        // still calls rollback(), which then lets a failure pass.
        if (m_inTransaction && endsTransaction(error))
            m_transactionEnded = true;
        throw;
    } catch (...) {
        forgetSchema();
        m_failed = true;
        throw;
    }
}

ResultSet Session::run(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId)
{
    return runChecked(sql, parameters, wantInsertId);
}

ResultSet Session::run(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId)
{
    return runChecked(sql, boundValues, wantInsertId);
}

void Session::begin()
{
    announce(QStringLiteral("BEGIN TRANSACTION"));
    try {
        // The flags change only once the backend has begun, so a failed begin does not count as an
        // open transaction.
        beginTransaction();
    } catch (...) {
        m_failed = true;
        throw;
    }
    m_inTransaction = true;
    m_transactionEnded = false;
    // A version read before the transaction was not protected by its lock and has to be read
    // again.
    m_versionReadInTransaction = false;
}

void Session::commit()
{
    announce(QStringLiteral("COMMIT TRANSACTION"));
    try {
        // A commit that fails leaves m_inTransaction true, so that the transaction can still be
        // rolled back.
        commitTransaction();
    } catch (...) {
        m_failed = true;
        throw;
    }
    m_inTransaction = false;
    m_transactionEnded = false;
    m_versionReadInTransaction = false;
}

void Session::rollback()
{
    announce(QStringLiteral("ROLLBACK TRANSACTION"));
    // Sent: whatever the server answers, this session is out of the transaction.
    m_inTransaction = false;
    m_versionReadInTransaction = false;
    // Read and cleared before the rollback is sent, so that the mark does not outlast this
    // transaction even when the call throws.
    const bool ended = std::exchange(m_transactionEnded, false);
    try {
        rollbackTransaction();
    } catch (const vb::Error&) {
        // The session is marked as failed even when the error is swallowed, so the pool will not
        // keep it.
        m_failed = true;
        if (!ended)
            throw;
    }
}

} // namespace ado
