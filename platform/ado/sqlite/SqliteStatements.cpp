/*
 * Runs SQL text on a borrowed SQLite handle and copies the rows out before returning. A text is
 * looked up in the recent list, then in the map of kept statements, and only on a miss is it
 * rewritten for the catalogue and prepared. Its values are then bound, the statement is stepped to
 * its end and its columns are described. Transaction control and the schema version have kept
 * slots of their own, while one-off queries bypass them all. The handle must stay open until
 * finalizeAll or the destructor has run.
 */
#include "platform/ado/sqlite/SqliteStatements.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/SqliteCatalogue.h"

#include <QByteArray>
#include <QDateTime>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace ado {

namespace {

// The limit bounds what varied texts can hold: with 64 kept, the next new text drops them all and
// becomes the only one.
constexpr size_t maxPreparedStatements = 64;

// Leaves a statement ready for its next run whatever happens while it runs: reset, and no
// value of this run kept bound (text is bound without a copy).
class StatementRun {
public:
    explicit StatementRun(sqlite3_stmt* statement) : m_statement(statement) { }
    ~StatementRun()
    {
        // The reset's result repeats the error of the last step, which has been dealt with by
        // then, so it is not looked at.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementRun(const StatementRun&) = delete;
    StatementRun& operator=(const StatementRun&) = delete;

private:
    sqlite3_stmt* m_statement;
};

// SQLite's copy of an empty text: a null pointer would bind NULL.
const char16_t* textOf(const QString& text)
{
    return text.isNull() ? u"" : reinterpret_cast<const char16_t*>(text.utf16());
}

// The type is asked first because reading a value in another form may convert it in place. Text is
// fetched before its byte count, so the count is that of the UTF-8 form. The results are copies,
// as SQLite's pointers end with the next step.
QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default: return QVariant();
    }
}

// SQLite answers null where a column has no such text, as with the declared type of an expression;
// that becomes a null string.
QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The columns of a prepared statement: declared types, origin tables and columns, nullability
// and primary-key membership from the table's definition.
std::vector<FieldInfo> describe(sqlite3_stmt* stmt, sqlite3* db)
{
    std::vector<FieldInfo> fields;
    const int n = sqlite3_column_count(stmt);
    fields.reserve(n);
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = fromUtf8(sqlite3_column_name(stmt, i));
        f.declaredType = fromUtf8(sqlite3_column_decltype(stmt, i));
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        const char* database = sqlite3_column_database_name(stmt, i);
        // An expression such as a + 1 has neither table nor origin, so it gets no base column and
        // keeps the default nullability and key flag.
        if (table && origin) {
            int notNull = 0, pk = 0, autoIncrement = 0;
            const char* declared = nullptr;
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(db, database, table, origin, &declared, &collation, &notNull, &pk,
                                              &autoIncrement)
                == SQLITE_OK) {
                // A key column counts as not nullable even when its declaration leaves out NOT
                // NULL.
                f.nullable = notNull == 0 && pk == 0;
                f.keyColumn = pk != 0;
            }
            // Temporary objects (the catalogue's views) are not written back.
            if (!database || qstrcmp(database, "temp") != 0) {
                f.baseTable = fromUtf8(table);
                f.baseColumn = fromUtf8(origin);
            }
        }
        if (auto type = FieldType::fromDeclaredType(f.declaredType))
            f.type = *type;
        else
            f.typeKnown = false;
        fields.push_back(std::move(f));
    }
    return fields;
}

} // namespace

SqliteStatements::SqliteStatements(sqlite3* db, std::function<vb::Error()> failure)
    : m_db(db),
      m_failure(std::move(failure))
{
}

// The kept statements belong to this object but the handle does not, so the handle must still be
// open here unless finalizeAll has already run.
SqliteStatements::~SqliteStatements()
{
    finalizeAll();
}

void SqliteStatements::finalizeAll()
{
    // The recent entries point into the map, so they go before the statements they point to.
    m_recent = {};
    for (auto& [text, statement] : m_statements)
        sqlite3_finalize(statement.handle);
    m_statements.clear();
    // The slots are emptied as well as finalized, which makes ownStatement prepare them again at
    // their next use. A slot never used holds null, and finalizing null does nothing.
    for (Statement* statement : {&m_control[0], &m_control[1], &m_control[2], &m_schemaVersion}) {
        sqlite3_finalize(statement->handle);
        *statement = Statement{};
    }
}

void SqliteStatements::fail()
{
    // The error is made before the stack unwinds, so the handle's last error is read before
    // StatementRun resets the statement. Call this before any other SQLite call can replace that
    // error.
    throw m_failure();
}

// Finds or makes the kept statement of a text. The reference holds until finalizeAll, which a
// later new text may cause; growth of the map does not move its elements.
SqliteStatements::Statement& SqliteStatements::prepared(const QString& sql)
{
    for (const Recent& recent : m_recent)
        if (recent.statement && recent.key.constData() == sql.constData() && recent.key.size() == sql.size())
            return *recent.statement;
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = prepare(sql);
    // The slots are overwritten in turn, the thirteenth miss replacing the first. The caller's own
    // string is stored, not the map's key, because the quick look-up compares storage. One
    // statement may therefore sit in several slots under equal texts.
    m_recent[m_nextRecent++ % m_recent.size()] = Recent{sql, &it->second};
    return it->second;
}

std::unordered_map<QString, SqliteStatements::Statement>::iterator SqliteStatements::prepare(const QString& sql)
{
    // Results are read whole, so no statement is in the middle of a run here. The control and
    // schema version slots are dropped along with the map.
    if (m_statements.size() >= maxPreparedStatements)
        finalizeAll();
    // SQLite receives the rewritten text but the map is keyed by the caller's, so a later hit
    // needs no rewriting. A refused text throws here and leaves no entry.
    sqlite3_stmt* handle = prepareHandle(SqliteCatalogue::rewriteFunctions(sql));
    return m_statements.emplace(sql, Statement{handle, {}, -1, 0}).first;
}

sqlite3_stmt* SqliteStatements::prepareHandle(const QString& text)
{
    sqlite3_stmt* handle = nullptr;
    const void* tail = nullptr;
    if (sqlite3_prepare16_v3(m_db, text.utf16(), static_cast<int>(text.size() * sizeof(char16_t)),
                             SQLITE_PREPARE_PERSISTENT, &handle, &tail)
        != SQLITE_OK) {
        // A failed preparation leaves the handle null, so this call does nothing and the error
        // stays readable for fail().
        sqlite3_finalize(handle);
        fail();
    }
    // Text holding only spaces or comments prepares without an error but gives no statement.
    if (!handle)
        throw providerError(Raiser::Sqlite, QStringLiteral("The command text contains no statement."));
    // SQLite prepares the first statement and points the tail just past it. For "SELECT 1; SELECT
    // 2" used is 9 and the rest is not blank, so the text is refused; "SELECT 1; " passes. A
    // comment after the semicolon is refused too.
    const qsizetype used = static_cast<const char16_t*>(tail) - reinterpret_cast<const char16_t*>(text.utf16());
    if (!QStringView(text).mid(used).trimmed().isEmpty()) {
        sqlite3_finalize(handle);
        throw providerError(Raiser::Sqlite, QStringLiteral("Unable to execute multiple statements at a time"));
    }
    // Counted only once the text has passed both checks.
    ++m_preparations;
    return handle;
}

void SqliteStatements::countPreparedAgain(Statement& statement)
{
    // SQLite's counter runs on from the statement's preparation, as the last argument 0 leaves it
    // unreset. Only the growth is added: a total of 3 with 2 counted before adds 1.
    const int reprepared = sqlite3_stmt_status(statement.handle, SQLITE_STMTSTATUS_REPREPARE, 0);
    m_preparations += reprepared - statement.reprepared;
    statement.reprepared = reprepared;
}

void SqliteStatements::bind(sqlite3_stmt* statement, int index, const vb::Variant& value)
{
    using Kind = vb::Variant::Kind;
    int rc = SQLITE_OK;
    switch (value.kind()) {
    // All three bind as NULL, whereas an empty string is bound as text of length zero.
    case Kind::Empty:
    case Kind::Null:
    case Kind::Missing: rc = sqlite3_bind_null(statement, index); break;
    case Kind::Boolean:
        rc = sqlite3_bind_int(statement, index, value.boolValue() != 0 ? 1 : 0); // as a bit column stores it
        break;
    case Kind::Byte: rc = sqlite3_bind_int(statement, index, value.byteValue()); break;
    case Kind::Integer: rc = sqlite3_bind_int(statement, index, value.integerValue()); break;
    case Kind::Long: rc = sqlite3_bind_int(statement, index, value.longValue()); break;
    case Kind::Double: rc = sqlite3_bind_double(statement, index, value.doubleValue()); break;
    case Kind::Currency: rc = sqlite3_bind_double(statement, index, value.currencyValue().toDouble()); break;
    case Kind::Date: {
        // The text form the schema's date checks accept and the database keeps.
        const vb::DateParts p = value.dateValue().parts();
        // The buffer is gone before the statement steps, hence SQLITE_TRANSIENT, which makes
        // SQLite copy it. Nine o'clock on 5 March 2024 becomes 2024-03-05 09:00:00.
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                                    p.minute, p.second);
        rc = sqlite3_bind_text(statement, index, text, n, SQLITE_TRANSIENT);
        break;
    }
    case Kind::String: {
        const QString& text = value.stringValue();
        // SQLITE_STATIC makes no copy, so the string must stay unchanged until StatementRun clears
        // the bindings at the end of the run.
        rc = sqlite3_bind_text16(statement, index, textOf(text), static_cast<int>(text.size() * sizeof(char16_t)),
                                 SQLITE_STATIC);
        break;
    }
    case Kind::Object: raise(Raiser::Sqlite, err::ArgumentsWrong);
    }
    if (rc != SQLITE_OK)
        fail();
}

void SqliteStatements::bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // A null value binds as NULL whatever type it carries, so the type is looked at only for the
    // others.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(statement, index); break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: rc = sqlite3_bind_int64(statement, index, value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: rc = sqlite3_bind_double(statement, index, value.toDouble()); break;
    case QMetaType::QByteArray: {
        // This array is local to the block, so SQLite has to take its own copy.
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        // The value lives in the caller's list for the whole run.
        const QString& text = *static_cast<const QString*>(value.constData());
        rc = sqlite3_bind_text16(statement, index, textOf(text), static_cast<int>(text.size() * sizeof(char16_t)),
                                 SQLITE_STATIC);
        break;
    }
    default: {
        // Date-times become ISO text with milliseconds, such as 2024-03-05T09:00:00.000, and other
        // types whatever toString gives. The text is local, so it is bound with a copy.
        const QString text =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().toString(Qt::ISODateWithMs) : value.toString();
        rc = sqlite3_bind_text16(statement, index, textOf(text), static_cast<int>(text.size() * sizeof(char16_t)),
                                 SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        fail();
}

ResultSet SqliteStatements::run(const QString& sql, std::span<const vb::Variant> parameters, bool wantInsertId)
{
    return runPrepared(sql, parameters, wantInsertId);
}

ResultSet SqliteStatements::run(const QString& sql, std::span<const QVariant> boundValues, bool wantInsertId)
{
    return runPrepared(sql, boundValues, wantInsertId);
}

// The one path behind both run() overloads; the type of the values only selects which bind() is
// called.
template <class Value>
ResultSet SqliteStatements::runPrepared(const QString& sql, std::span<const Value> values, bool wantInsertId)
{
    Statement& statement = prepared(sql);
    sqlite3_stmt* handle = statement.handle;
    // Set up before the checks and the binding, so that a throw from either still leaves the kept
    // statement reset and unbound.
    const StatementRun run(handle);
    const int marks = sqlite3_bind_parameter_count(handle);
    // The counts must match exactly: for a text with two marks, one value raises ParameterMissing
    // and three raise ArgumentsWrong.
    if (static_cast<int>(values.size()) < marks)
        raise(Raiser::Sqlite, err::ParameterMissing);
    if (static_cast<int>(values.size()) > marks)
        raise(Raiser::Sqlite, err::ArgumentsWrong);
    // SQLite numbers its marks from 1, the span from 0.
    for (int i = 0; i < marks; ++i)
        bind(handle, i + 1, values[static_cast<size_t>(i)]);

    ResultSet result;
    int rc = sqlite3_step(handle);
    // The columns as the statement has them now: SQLite prepares it again on its first step
    // after a change of the schema.
    const int columns = sqlite3_column_count(handle);
    result.returnsRows = columns > 0;
    if (result.returnsRows) {
        // The loop begins with the outcome of the step already made, so the first row is not lost.
        // A query that finds nothing still returns rows, only none of them.
        for (; rc == SQLITE_ROW; rc = sqlite3_step(handle)) {
            std::vector<QVariant> row(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row[static_cast<size_t>(i)] = columnValue(handle, i);
            result.rows.push_back(std::move(row));
        }
    }
    // Comes before the failure check so that failed runs are counted too, and before the
    // description below, which depends on the new count.
    countPreparedAgain(statement);
    if (rc != SQLITE_DONE)
        fail();
    if (result.returnsRows) {
        // Describing is costly, so it is repeated only when the count has moved. A new statement
        // has described -1 against 0 and is described on its first run; later runs reuse the
        // fields until SQLite prepares it again.
        if (statement.reprepared != statement.described) {
            statement.fields = describe(handle, m_db);
            statement.described = statement.reprepared;
        }
        result.fields = statement.fields;
    } else {
        // Both figures belong to the handle, not to the statement, so they are read before
        // anything else runs on it.
        result.rowsAffected = sqlite3_changes(m_db);
        if (wantInsertId)
            result.lastInsertId = QVariant(static_cast<qlonglong>(sqlite3_last_insert_rowid(m_db)));
    }
    return result;
}

// The text goes to SQLite as it stands, without the catalogue rewriting, and only its first
// statement runs. Marks left without a value read as NULL; a value beyond the last mark makes the
// binding fail.
std::vector<std::vector<QVariant>> SqliteStatements::queryOnce(const QString& sql, std::span<const QVariant> values)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare16_v2(m_db, sql.utf16(), static_cast<int>(sql.size() * sizeof(char16_t)), &raw, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(raw);
        fail();
    }
    ++m_preparations;
    // Owns the statement from here on, so a throw while binding or stepping still finalizes it.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    // Blank text gives no rows here, where run() would raise an error.
    if (!raw)
        return {};
    for (size_t i = 0; i < values.size(); ++i)
        bind(raw, static_cast<int>(i) + 1, values[i]);
    std::vector<std::vector<QVariant>> rows;
    const int columns = sqlite3_column_count(raw);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i)
            row[static_cast<size_t>(i)] = columnValue(raw, i);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail();
    return rows;
}

// Fills the slot on first use and again after finalizeAll has emptied it. If preparing throws, the
// slot stays empty and the next call tries again.
sqlite3_stmt* SqliteStatements::ownStatement(Statement& statement, const char16_t* text)
{
    if (!statement.handle)
        statement.handle = prepareHandle(QString::fromUtf16(text));
    return statement.handle;
}

void SqliteStatements::control(Control which)
{
    // The order must follow the Control enumerators, which index both this table and m_control.
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows at the start
    // and not at the first change.
    static constexpr const char16_t* texts[] = {u"BEGIN IMMEDIATE", u"COMMIT", u"ROLLBACK"};
    const auto index = static_cast<size_t>(which);
    Statement& statement = m_control[index];
    const StatementRun run(ownStatement(statement, texts[index]));
    const int rc = sqlite3_step(statement.handle);
    countPreparedAgain(statement);
    if (rc != SQLITE_DONE)
        fail();
}

int64_t SqliteStatements::schemaVersion()
{
    // Naming main keeps changes in the temp schema out of the number.
    const StatementRun run(ownStatement(m_schemaVersion, u"PRAGMA main.schema_version"));
    const int rc = sqlite3_step(m_schemaVersion.handle);
    countPreparedAgain(m_schemaVersion);
    if (rc != SQLITE_ROW)
        fail();
    // The value is read before the guard resets the statement, which still stands on its row.
    return sqlite3_column_int64(m_schemaVersion.handle, 0);
}

// May hold several statements, which sqlite3_exec runs in turn; the text counts as one
// preparation, even when it is refused.
void SqliteStatements::executeOnce(const char* sql)
{
    ++m_preparations;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

void SqliteStatements::enforceForeignKeys()
{
    if (sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr) != SQLITE_OK)
        fail();
}

} // namespace ado
