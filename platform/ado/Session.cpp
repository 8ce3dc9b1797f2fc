#include "platform/ado/Session.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/OdbcNative.h"
#include "platform/ado/SqliteCatalogue.h"
#include "platform/ado/SqliteNative.h"
#include "platform/ado/SqliteStatements.h"
#include "platform/ado/ValueConversion.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>

namespace ado {

namespace {

constexpr qsizetype maxPreparedStatements = 64;

// QtSql's connection names are one registry for the whole process, shared by every component
// library that carries its own copy of this layer (and so its own counter); a name already
// taken would silently close the session that holds it. The session's address, unique among
// the sessions alive, keeps the names apart.
QString connectionName(const void* session)
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("ado-session-%1-%2").arg(reinterpret_cast<quintptr>(session), 0, 16).arg(++counter);
}

// The file through SQLite's URI form, so that a missing database is an error rather than a new
// empty file, as a missing database is on a server.
QString sqliteUri(const QString& file)
{
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// An expression without a declared type is typed by the values it gave, as a server types it.
void typeFromValues(FieldInfo& field, const std::vector<std::vector<QVariant>>& rows, size_t column)
{
    int32_t longest = 0;
    for (const auto& row : rows) {
        const QVariant& v = row[column];
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int: {
            const qlonglong n = v.toLongLong();
            const bool small = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
            field.type = small ? FieldType{adInteger, 4, 10, 255} : FieldType{adBigInt, 8, 19, 255};
            return;
        }
        case QMetaType::Double:
            field.type = FieldType{adDouble, 8, 15, 255};
            return;
        case QMetaType::QByteArray:
            field.type = FieldType{adVarBinary, static_cast<int32_t>(v.toByteArray().size()), 255, 255};
            return;
        default:
            longest = std::max<int32_t>(longest, static_cast<int32_t>(v.toString().size()));
        }
    }
    field.type = FieldType{adVarChar, std::max(longest, 1), 255, 255};
}

bool changesSchema(const QString& sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const char* word : {"ALTER", "CREATE", "DROP"})
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

void typeExpressions(ResultSet& result)
{
    for (size_t i = 0; i < result.fields.size(); ++i)
        if (!result.fields[i].typeKnown)
            typeFromValues(result.fields.edit()[i], result.rows, i);
}

} // namespace

Session::Session(const ConnectionTarget& target, int32_t commandTimeout)
    : m_target(target), m_name(connectionName(this)), m_commandTimeout(commandTimeout)
{
    m_db = QSqlDatabase::addDatabase(m_target.driverName, m_name);
    if (!m_db.isValid()) {
        QSqlDatabase::removeDatabase(m_name);
        raise(err::Unspecified, QStringLiteral("The %1 database driver is not installed.").arg(m_target.driverName));
    }
    if (m_target.backend == ConnectionTarget::Backend::Sqlite) {
        m_db.setDatabaseName(sqliteUri(m_target.databaseName));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    } else {
        m_db.setDatabaseName(m_target.databaseName);
    }
    if (!m_db.open()) {
        vb::Error error = failure(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw error;
    }
    if (m_target.backend == ConnectionTarget::Backend::Sqlite) {
        m_dialect = &Dialect::sqlite();
    } else {
        m_dialect = OdbcNative::dbmsName(m_db).contains(QLatin1String("SQLite"), Qt::CaseInsensitive)
                        ? &Dialect::sqlite()
                        : &Dialect::sqlServer();
    }
    if (m_target.backend == ConnectionTarget::Backend::Sqlite) {
        if (sqlite3* handle = SqliteNative::handle(m_db))
            m_native = std::make_unique<SqliteStatements>(handle, m_target.password);
    }
    if (m_dialect->isSqlite())
        applySqliteSettings();
}

Session::~Session()
{
    m_native.reset();  // every statement finalised before QtSql closes the handle
    m_statements.clear();
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Session::applySqliteSettings()
{
    if (sqlite3* handle = SqliteNative::handle(m_db)) {
        setCommandTimeout(m_commandTimeout);
        SqliteCatalogue::registerFunctions(handle, m_target.roles);
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // WAL lets readers go on while one connection writes; a file that cannot change its
    // journal (read-only) keeps the one it has.
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    bool definesGrants = false;
    if (q.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN ('table', 'view') "
                              "AND name = 'sysprotects' COLLATE NOCASE"))
        && q.next())
        definesGrants = true;
    for (const QString& statement : SqliteCatalogue::viewStatements(definesGrants))
        if (!q.exec(statement))
            throw failure(q);
}

void Session::setCommandTimeout(int32_t seconds)
{
    m_commandTimeout = seconds;
    // On SQLite the time a statement may take is the time it waits for another connection's
    // lock; no limit (0) is a very long wait.
    if (sqlite3* handle = m_target.backend == ConnectionTarget::Backend::Sqlite ? SqliteNative::handle(m_db) : nullptr) {
        const int64_t ms = seconds <= 0 ? std::numeric_limits<int>::max() : int64_t(seconds) * 1000;
        sqlite3_busy_timeout(handle, static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max())));
    }
}

vb::Error Session::failure(const QSqlError& error) const
{
    return providerError(error, QString(), m_target.password);
}

vb::Error Session::failure(const QSqlQuery& query) const
{
    const QString state = m_target.backend == ConnectionTarget::Backend::Odbc ? OdbcNative::sqlState(query) : QString();
    return providerError(query.lastError(), state, m_target.password);
}

Session::Prepared& Session::prepared(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return *it;
    if (m_statements.size() >= maxPreparedStatements)
        m_statements.clear();
    auto query = std::make_shared<QSqlQuery>(m_db);
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        throw failure(*query);
    return *m_statements.insert(sql, Prepared{std::move(query), {}, -1});
}

std::vector<FieldInfo> Session::describe(Prepared& statement)
{
    if (m_target.backend == ConnectionTarget::Backend::Sqlite)
        return {};  // only when SQLite's handle could not be had; the native path describes
    return OdbcNative::describe(*statement.query);
}

ResultSet Session::run(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId)
{
    if (isBlank(sql))
        raise(err::ArgumentsWrong, QStringLiteral("Command text was not set for the command object."));
    if (m_native) {
        ResultSet result = m_native->run(sql, parameters, wantInsertId);
        typeExpressions(result);
        return result;
    }
    std::vector<QVariant> bound;
    bound.reserve(parameters.size());
    for (const vb::Variant& p : parameters)
        bound.push_back(toBindValue(p, false));
    ResultSet result = runThroughQtSql(sql, bound, wantInsertId);
    typeExpressions(result);
    return result;
}

ResultSet Session::run(const QString& sql, const std::vector<QVariant>& boundValues, bool wantInsertId)
{
    if (isBlank(sql))
        raise(err::ArgumentsWrong, QStringLiteral("Command text was not set for the command object."));
    ResultSet result = m_native ? m_native->run(sql, boundValues, wantInsertId)
                                : runThroughQtSql(sql, boundValues, wantInsertId);
    typeExpressions(result);
    return result;
}

ResultSet Session::runThroughQtSql(const QString& text, const std::vector<QVariant>& boundValues, bool wantInsertId)
{
    const QString sql = m_dialect->isSqlite() ? SqliteCatalogue::rewriteFunctions(text) : text;
    Prepared& statement = prepared(sql);
    QSqlQuery& q = *statement.query;
    const bool odbc = m_target.backend == ConnectionTarget::Backend::Odbc;
    // A kept query still holds the values of its last run: a ? mark without a value of this
    // run would silently take the last one.
    const int marks = odbc ? OdbcNative::parameterCount(q) : -1;
    if (marks >= 0 && boundValues.size() < static_cast<size_t>(marks))
        raise(err::ParameterMissing);
    if (marks >= 0 && boundValues.size() > static_cast<size_t>(marks))
        raise(err::ArgumentsWrong);
    for (size_t i = 0; i < boundValues.size(); ++i)
        q.bindValue(static_cast<int>(i), boundValues[i]);
    if (odbc)
        OdbcNative::setQueryTimeout(q, m_commandTimeout);
    if (!q.exec()) {
        vb::Error error = failure(q);
        // A statement that failed may be in any state; prepare it afresh next time.
        m_statements.remove(sql);
        throw error;
    }
    ResultSet result;
    result.returnsRows = q.isSelect();
    if (result.returnsRows) {
        result.fields = describe(statement);
        const int count = static_cast<int>(result.fields.size());
        while (q.next()) {
            std::vector<QVariant> row(count);
            for (int i = 0; i < count; ++i)
                row[i] = q.value(i);
            result.rows.push_back(std::move(row));
        }
        if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError) {
            vb::Error error = failure(q);
            q.finish();
            m_statements.remove(sql);
            throw error;
        }
        if (odbc && m_dialect->isSqlite())
            completeSqliteDescriptions(result.fields.edit());
    } else {
        result.rowsAffected = q.numRowsAffected();
        if (wantInsertId && m_dialect->isSqlite()) {
            QSqlQuery id(m_db);
            if (id.exec(QStringLiteral("SELECT last_insert_rowid()")) && id.next())
                result.lastInsertId = id.value(0);
        } else if (wantInsertId) {
            result.lastInsertId = q.lastInsertId();
        }
    }
    // Release the cursor: an unfinished statement would keep the connection busy.
    q.finish();
    // Drivers describe a kept statement's columns once (the SQLite ODBC driver does): after a
    // change of the schema they would go on showing the old ones.
    if (changesSchema(sql))
        m_statements.clear();
    return result;
}

// The SQLite ODBC driver calls every column nullable and gives no sizes for decimals; the
// table's definition knows better.
void Session::completeSqliteDescriptions(std::vector<FieldInfo>& fields)
{
    std::map<QString, std::vector<SchemaColumn>> tables;
    for (FieldInfo& f : fields) {
        if (f.baseTable.isEmpty())
            continue;
        auto it = tables.find(f.baseTable.toLower());
        if (it == tables.end())
            it = tables.emplace(f.baseTable.toLower(), SqliteNative::columns(m_db, f.baseTable, QString())).first;
        for (const SchemaColumn& c : it->second) {
            if (c.name.compare(f.baseColumn, Qt::CaseInsensitive) != 0)
                continue;
            f.nullable = c.nullable;
            f.keyColumn = c.primaryKey;
            f.declaredType = c.declaredType;
            if (auto type = FieldType::fromDeclaredType(c.declaredType))
                f.type = *type;
            break;
        }
    }
}

void Session::begin()
{
    if (m_native)
        m_native->execute("BEGIN");
    else if (!m_db.transaction())
        throw failure(m_db.lastError());
}

void Session::commit()
{
    if (m_native)
        m_native->execute("COMMIT");
    else if (!m_db.commit())
        throw failure(m_db.lastError());
}

void Session::rollback()
{
    if (m_native)
        m_native->execute("ROLLBACK");
    else if (!m_db.rollback())
        throw failure(m_db.lastError());
}

std::vector<SchemaColumn> Session::columns(const QString& catalog, const QString& owner, const QString& table,
                                           const QString& column)
{
    if (m_dialect->isSqlite())
        return SqliteNative::columns(m_db, table, column);
    return OdbcNative::columns(m_db, catalog, owner, table, column);
}

QStringList Session::primaryKey(const QString& owner, const QString& table)
{
    if (m_dialect->isSqlite())
        return SqliteNative::primaryKey(m_db, table);
    return OdbcNative::primaryKey(m_db, QString(), owner, table);
}

} // namespace ado
