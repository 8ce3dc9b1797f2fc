#include "platform/ado/odbc/OdbcSession.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SqliteCatalogue.h"
#include "platform/ado/SqliteSchema.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/odbc/OdbcNative.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

} // namespace

OdbcSession::OdbcSession(const ConnectionTarget& target, int32_t commandTimeout)
    : Session(target, Dialect::sqlServer()),
      m_name(connectionName(this)),
      m_commandTimeout(commandTimeout)
{
    m_db = QSqlDatabase::addDatabase(target.driverName, m_name);
    if (!m_db.isValid()) {
        QSqlDatabase::removeDatabase(m_name);
        raise(Raiser::Odbc, err::Unspecified,
              QStringLiteral("The %1 database driver is not installed.").arg(target.driverName));
    }
    m_db.setDatabaseName(target.databaseName);
    if (!m_db.open()) {
        vb::Error error = failure(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw error;
    }
    if (!OdbcNative::dbmsName(m_db).contains(QLatin1String("SQLite"), Qt::CaseInsensitive)) {
        // The system acts on row counts (a lost update, the removal of a failed registration,
        // a sequence's step back); a login or server whose user options switch them off would
        // make every count -1.
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SET NOCOUNT OFF"))) {
            vb::Error error = failure(q);
            q = QSqlQuery();
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw error;
        }
    } else {
        setDialect(Dialect::sqlite());
        try {
            createSqliteCatalogue();
        } catch (...) {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw;
        }
    }
}

OdbcSession::~OdbcSession()
{
    m_statements.clear();
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void OdbcSession::createSqliteCatalogue()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    m_definesGrants = definesGrants();
    for (const QString& statement : SqliteCatalogue::viewStatements(m_definesGrants))
        if (!q.exec(statement))
            throw failure(q);
}

bool OdbcSession::definesGrants()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN ('table', 'view') "
                                 "AND name = 'sysprotects' COLLATE NOCASE"))
        && q.next();
}

bool OdbcSession::readyForReuse()
{
    // Through the SQLite driver, a kept session whose catalogue views no longer fit the
    // database (a grants table made or dropped meanwhile) is not reused.
    return !dialect().isSqlite() || definesGrants() == m_definesGrants;
}

std::optional<int64_t> OdbcSession::schemaVersion()
{
    // Through the SQLite driver the database numbers its schema; a server does not.
    if (!dialect().isSqlite())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA main.schema_version")) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

void OdbcSession::resetSettings()
{
    // Counts on, as the session opened (a client may have sent SET NOCOUNT ON); on SQLite,
    // foreign keys on.
    QSqlQuery q(m_db);
    if (!q.exec(dialect().isSqlite() ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("SET NOCOUNT OFF")))
        throw failure(q);
    // The SQLite driver describes a kept statement's expression columns by the values of its
    // first run: the next connection starts with statements of its own, as a new session would.
    if (dialect().isSqlite())
        m_statements.clear();
}

void OdbcSession::setCommandTimeout(int32_t seconds)
{
    m_commandTimeout = seconds;
}

QVariant OdbcSession::bindValue(const vb::Variant& value) const
{
    return toBindValue(value, false);
}

QVariant OdbcSession::forColumn(const QVariant& bound, const FieldType& columnType) const
{
    const bool narrow = columnType.type == adChar || columnType.type == adVarChar || columnType.type == adLongVarChar;
    if (!bound.isNull() && bound.isValid()) {
        if (narrow && bound.typeId() == QMetaType::QString)
            return QVariant::fromValue(OdbcNative::VarcharText{bound.toString()});
        return bound;
    }
    // A Null as the column's type, which the binding declares.
    if (columnType.isBinary())
        return QVariant(QMetaType::fromType<QByteArray>());
    if (columnType.isDate())
        return QVariant(QMetaType::fromType<QDateTime>());
    switch (columnType.type) {
    case adVarWChar:
    case adWChar:
    case adLongVarWChar: return QVariant(QMetaType::fromType<QString>());
    case adBoolean: return QVariant(QMetaType::fromType<bool>());
    case adTinyInt:
    case adUnsignedTinyInt:
    case adSmallInt:
    case adInteger: return QVariant(QMetaType::fromType<int>());
    case adBigInt: return QVariant(QMetaType::fromType<qlonglong>());
    case adSingle:
    case adDouble: return QVariant(QMetaType::fromType<double>());
    default: return QVariant();
    }
}

std::vector<Session::SourceColumn> OdbcSession::describeSource(const QString& sql)
{
    if (dialect().isSqlite())
        return {};
    if (auto it = m_sources.constFind(sql); it != m_sources.constEnd())
        return *it;
    // The ? marks become named parameters for the description, all declared as text: their
    // types do not change where the columns come from.
    QString tsql;
    QStringList declarations;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'?') {
            declarations << QStringLiteral("@P%1 nvarchar(4000)").arg(declarations.size() + 1);
            tsql += QStringLiteral("@P%1").arg(declarations.size());
            continue;
        }
        tsql += c;
    }
    const QString describe = QStringLiteral(
        "SELECT column_ordinal, source_database, source_schema, source_table, source_column "
        "FROM sys.dm_exec_describe_first_result_set(?, ?, 1) WHERE is_hidden = 0 ORDER BY column_ordinal");
    std::vector<SourceColumn> columns;
    for (const auto& row :
         queryOnce(describe, {tsql, declarations.isEmpty() ? QVariant() : QVariant(declarations.join(u','))})) {
        SourceColumn column;
        if (row.size() >= 5 && !row[3].isNull() && !row[4].isNull()) {
            QStringList parts;
            for (int i : {1, 2, 3})
                parts << (row[i].isNull() ? QString() : dialect().quoteIdentifier(row[i].toString()));
            column.table = dialect().tableReference(parts.join(u'.'));
            column.column = row[4].toString();
        }
        columns.push_back(std::move(column));
    }
    m_sources.insert(sql, columns);
    return columns;
}

vb::Error OdbcSession::failure(const QSqlError& error) const
{
    return providerError(Raiser::Odbc, error, QString(), target().password);
}

vb::Error OdbcSession::failure(const QSqlQuery& query) const
{
    return providerError(Raiser::Odbc, query.lastError(), OdbcNative::sqlState(query), target().password);
}

OdbcSession::Prepared& OdbcSession::prepared(const QString& sql)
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
    return *m_statements.insert(sql, Prepared{std::move(query)});
}

ResultSet OdbcSession::execute(const QString& sql, const std::vector<vb::Variant>& parameters, bool wantInsertId)
{
    std::vector<QVariant> bound;
    bound.reserve(parameters.size());
    for (const vb::Variant& p : parameters)
        bound.push_back(bindValue(p));
    return execute(sql, bound, wantInsertId);
}

ResultSet OdbcSession::execute(const QString& text, const std::vector<QVariant>& boundValues, bool wantInsertId)
{
    const bool sqlite = dialect().isSqlite();
    const QString sql = sqlite ? SqliteCatalogue::rewriteFunctions(text) : text;
    Prepared& statement = prepared(sql);
    QSqlQuery& q = *statement.query;
    // A kept query still holds the values of its last run: a ? mark without a value of this
    // run would silently take the last one.
    const int marks = OdbcNative::parameterCount(q);
    if (marks >= 0 && boundValues.size() < static_cast<size_t>(marks))
        raise(Raiser::Odbc, err::ParameterMissing);
    if (marks >= 0 && boundValues.size() > static_cast<size_t>(marks))
        raise(Raiser::Odbc, err::ArgumentsWrong);
    // The values are bound here rather than by QtSql, which would send a text of 127
    // characters or more as long text, which SQL Server compares with nothing.
    OdbcNative::BoundParameters parameters;
    if (!OdbcNative::bindParameters(q, boundValues, parameters)) {
        vb::Error error = failure(q);
        m_statements.remove(sql);
        throw error;
    }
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
        result.fields = OdbcNative::describe(q);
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
        if (sqlite)
            completeSqliteDescriptions(result.fields.edit());
    } else {
        result.rowsAffected = q.numRowsAffected();
        if (wantInsertId && sqlite) {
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
    if (changesSchema(sql)) {
        m_statements.clear();
        m_sources.clear();
    }
    return result;
}

std::vector<std::vector<QVariant>> OdbcSession::queryOnce(const QString& sql, const std::vector<QVariant>& values)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q);
    for (size_t i = 0; i < values.size(); ++i)
        q.bindValue(static_cast<int>(i), values[i]);
    if (!q.exec())
        throw failure(q);
    std::vector<std::vector<QVariant>> rows;
    const int count = q.record().count();
    while (q.next()) {
        std::vector<QVariant> row(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            row[static_cast<size_t>(i)] = q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The SQLite ODBC driver calls every column nullable and gives no sizes for decimals; the
// table's definition knows better.
void OdbcSession::completeSqliteDescriptions(std::vector<FieldInfo>& fields)
{
    std::map<QString, std::vector<SchemaColumn>> tables;
    for (FieldInfo& f : fields) {
        if (f.baseTable.isEmpty())
            continue;
        auto it = tables.find(f.baseTable.toLower());
        if (it == tables.end())
            it = tables.emplace(f.baseTable.toLower(), columns(QString(), QString(), f.baseTable, QString())).first;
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

void OdbcSession::beginTransaction()
{
    if (!m_db.transaction())
        throw failure(m_db.lastError());
}

void OdbcSession::commitTransaction()
{
    if (!m_db.commit())
        throw failure(m_db.lastError());
}

void OdbcSession::rollbackTransaction()
{
    if (!m_db.rollback())
        throw failure(m_db.lastError());
}

std::vector<SchemaColumn> OdbcSession::columns(const QString& catalog, const QString& owner, const QString& table,
                                               const QString& column)
{
    if (dialect().isSqlite())
        return SqliteSchema::columns(
            [this](const QString& sql, const std::vector<QVariant>& v) { return queryOnce(sql, v); }, table, column);
    return OdbcNative::columns(m_db, catalog, owner, table, column);
}

QStringList OdbcSession::primaryKey(const QString& owner, const QString& table)
{
    if (dialect().isSqlite())
        return SqliteSchema::primaryKey(
            [this](const QString& sql, const std::vector<QVariant>& v) { return queryOnce(sql, v); }, table);
    return OdbcNative::primaryKey(m_db, QString(), owner, table);
}

} // namespace ado
