/*
 * Calls the ODBC API directly on the connection and statement handles that QtSql's objects expose,
 * for metadata, error states, time-outs and parameter binding. Result columns and catalogue rows
 * both pass through FieldType::fromDescription, so a type is judged alike from either source.
 * Catalogue calls run on a statement of their own and raise on failure; the functions that work on
 * a caller's query report failure by an empty result, false or -1, or ignore it. Binding hands
 * ODBC addresses, not copies: it belongs after the prepare and before the run, and its storage
 * must stay alive until the run is over.
 */
#include "platform/ado/odbc/OdbcNative.h"

#include "platform/ado/AdoError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <map>
#include <memory>

// The text helpers below reinterpret SQLWCHAR buffers as char16_t and turn byte counts into units
// by this size; with four-byte wide characters both would go wrong.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide text must be UTF-16");

namespace ado {

namespace {

// QtSql wraps the handle in a QVariant, and the value stored there is the handle itself, so it is
// read out of the variant's memory. The size test does not tell an ODBC handle from another
// pointer: callers must pass objects of the QODBC driver.
SQLHANDLE handleOf(const QVariant& v)
{
    if (!v.isValid() || v.metaType().sizeOf() != sizeof(SQLHANDLE))
        return nullptr;
    return *static_cast<const SQLHANDLE*>(v.constData());
}

SQLHDBC connectionHandle(const QSqlDatabase& db)
{
    return db.driver() ? handleOf(db.driver()->handle()) : nullptr;
}

SQLHSTMT statementHandle(const QSqlQuery& query)
{
    return query.result() ? handleOf(query.result()->handle()) : nullptr;
}

QString fromWide(const SQLWCHAR* text, qsizetype units)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), units);
}

// Wide text for an ODBC input argument; kept alive by the caller.
struct WideArgument {
    std::u16string text;
    // ODBC tells a null pointer (no restriction) from empty text (a name that is empty), so an
    // empty value is passed as null unless the caller asks otherwise.
    bool present = false;

    explicit WideArgument(const QString& value, bool passNullWhenEmpty = true)
        : text(value.toStdU16String()),
          present(!(passNullWhenEmpty && value.isEmpty()))
    {
    }
    SQLWCHAR* data() { return present ? reinterpret_cast<SQLWCHAR*>(text.data()) : nullptr; }
    SQLSMALLINT length() const { return present ? static_cast<SQLSMALLINT>(text.size()) : 0; }
};

// Null and a failed read both give a null QString. The indicator counts bytes of the full value,
// so "dbo" reports 6 and yields 3 units; a longer value is cut at 1023, which leaves room for the
// terminator ODBC writes.
QString columnText(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLWCHAR buffer[1024];
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
    if (!SQL_SUCCEEDED(r) || indicator == SQL_NULL_DATA)
        return {};
    const qsizetype units = std::min<qsizetype>(indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR)), 1023);
    return fromWide(buffer, units);
}

bool columnIsNull(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLWCHAR buffer[2];
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
    return !SQL_SUCCEEDED(r) || indicator == SQL_NULL_DATA;
}

// Null and a failed read give 0, which callers cannot tell from a stored 0.
long long columnInteger(SQLHSTMT stmt, SQLUSMALLINT column)
{
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_SBIGINT, &value, sizeof(value), &indicator))
        || indicator == SQL_NULL_DATA)
        return 0;
    return value;
}

// A driver that does not support the attribute gives empty text, which describe takes as "not
// known". The length comes back in bytes, not in characters.
QString attributeText(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field)
{
    SQLWCHAR buffer[512];
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, buffer, sizeof(buffer), &bytes, nullptr)))
        return {};
    return fromWide(buffer, std::min<qsizetype>(bytes / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 511));
}

// Owns one statement handle and frees it when the scope ends. The handle is null when there is no
// connection or the allocation failed, so test it before use; a copy would free the handle twice.
struct Statement {
    SQLHSTMT handle = nullptr;
    explicit Statement(SQLHDBC dbc)
    {
        if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle)))
            handle = nullptr;
    }
    ~Statement()
    {
        if (handle)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Reads the first diagnostic record, so it must run while the statement handle still exists and
// before another call on it replaces the diagnostics. Without a record the general text stands and
// the state is empty.
[[noreturn]] void catalogueFailure(SQLHSTMT stmt)
{
    SQLWCHAR state[6] = {};
    SQLWCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    QString text = QStringLiteral("The catalogue could not be read.");
    QString sqlState;
    if (stmt && SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, message, 1023, &length))) {
        sqlState = fromWide(state, 5);
        text = fromWide(message, std::min<qsizetype>(length, 1023));
    }
    raise(Raiser::Odbc, classifyProviderFailure(text, sqlState), text);
}

// A name as an ODBC search pattern that matches only itself.
QString escapePattern(SQLHDBC dbc, const QString& name)
{
    SQLWCHAR escape[8] = {};
    SQLSMALLINT bytes = 0;
    QString esc = QStringLiteral("\\");
    // A driver that does not answer, or answers with nothing, leaves the backslash in place.
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof(escape), &bytes)) && bytes > 0)
        esc = fromWide(escape, bytes / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)));
    if (esc.isEmpty())
        return name;
    QString out;
    for (const QChar c : name) {
        // With a backslash as escape, "order_items" becomes "order\_items"; unescaped, the
        // underscore would also match "orderXitems". The escape character itself is escaped too.
        if (c == u'_' || c == u'%' || QString(c) == esc)
            out += esc;
        out += c;
    }
    return out;
}

} // namespace

namespace OdbcNative {

QString dbmsName(const QSqlDatabase& db)
{
    SQLHDBC dbc = connectionHandle(db);
    if (!dbc)
        return {};
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, buffer, sizeof(buffer), &bytes)))
        return {};
    return fromWide(buffer, std::min<qsizetype>(bytes / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)), 255));
}

QString sqlState(const QSqlQuery& query)
{
    SQLHSTMT stmt = statementHandle(query);
    if (!stmt)
        return {};
    // Only the state is wanted, so the message gets room for a single character. The truncation
    // this causes is reported as success with information, which SQL_SUCCEEDED accepts.
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[2];
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, message, 1, &length)))
        return {};
    return fromWide(state, 5);
}

// A statement without a result set has 0 columns and gives an empty list. A column that cannot be
// described is still added, without a name, so that positions in the list keep matching the
// result's columns.
std::vector<FieldInfo> describe(const QSqlQuery& query)
{
    std::vector<FieldInfo> fields;
    SQLHSTMT stmt = statementHandle(query);
    SQLSMALLINT count = 0;
    if (!stmt || !SQL_SUCCEEDED(SQLNumResultCols(stmt, &count)))
        return fields;
    fields.reserve(count);
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        FieldInfo f;
        if (SQL_SUCCEEDED(SQLDescribeColW(stmt, i, name, 255, &nameLength, &dataType, &size, &digits, &nullable)))
            f.name = fromWide(name, std::min<SQLSMALLINT>(nameLength, 255));
        f.declaredType = attributeText(stmt, i, SQL_DESC_TYPE_NAME);
        f.type = FieldType::fromDescription(f.declaredType, dataType, static_cast<int64_t>(size), digits);
        // Unknown nullability counts as nullable; only a definite "no nulls" clears the flag.
        f.nullable = nullable != SQL_NO_NULLS;
        f.baseTable = attributeText(stmt, i, SQL_DESC_BASE_TABLE_NAME);
        f.baseColumn = attributeText(stmt, i, SQL_DESC_BASE_COLUMN_NAME);
        // Some drivers name the table but not the column; the result's own column name then stands
        // in.
        if (f.baseColumn.isEmpty() && !f.baseTable.isEmpty())
            f.baseColumn = f.name;
        fields.push_back(std::move(f));
    }
    return fields;
}

std::vector<SchemaColumn> columns(const QSqlDatabase& db, const QString& catalog, const QString& owner,
                                  const QString& table, const QString& column)
{
    SQLHDBC dbc = connectionHandle(db);
    Statement stmt(dbc);
    if (!stmt.handle)
        raise(Raiser::Odbc, err::ConnectionUnusable);
    // The catalogue is not escaped, because SQLColumns takes it as a plain name and only the other
    // three as patterns. Empty restrictions stay empty, so that they are passed as null.
    WideArgument cat(catalog);
    WideArgument sch(owner.isEmpty() ? owner : escapePattern(dbc, owner));
    WideArgument tab(table.isEmpty() ? table : escapePattern(dbc, table));
    WideArgument col(column.isEmpty() ? column : escapePattern(dbc, column));
    if (!SQL_SUCCEEDED(SQLColumnsW(stmt.handle, cat.data(), cat.length(), sch.data(), sch.length(), tab.data(),
                                   tab.length(), col.data(), col.length())))
        catalogueFailure(stmt.handle);
    std::vector<SchemaColumn> result;
    while (SQL_SUCCEEDED(SQLFetch(stmt.handle))) {
        SchemaColumn s;
        // The numbers are the positions SQLColumns gives its result columns. They are read in
        // ascending order, since many drivers let SQLGetData only move forward within a row; keep
        // that order when adding a read.
        s.catalog = columnText(stmt.handle, 1);
        s.owner = columnText(stmt.handle, 2);
        s.table = columnText(stmt.handle, 3);
        s.name = columnText(stmt.handle, 4);
        const int dataType = static_cast<int>(columnInteger(stmt.handle, 5));
        s.declaredType = columnText(stmt.handle, 6);
        const long long size = columnInteger(stmt.handle, 7);
        const int digits = static_cast<int>(columnInteger(stmt.handle, 9));
        s.nullable = columnInteger(stmt.handle, 11) != SQL_NO_NULLS;
        s.hasDefault = !columnIsNull(stmt.handle, 13);
        s.defaultText = s.hasDefault ? columnText(stmt.handle, 13) : QString();
        s.ordinal = static_cast<int32_t>(columnInteger(stmt.handle, 17));
        s.type = FieldType::fromDescription(s.declaredType, dataType, size, digits);
        result.push_back(std::move(s));
    }
    // Primary-key membership, one catalogue call per table.
    std::map<QString, QStringList> keys;
    // Keys are asked for only after all rows are fetched: primaryKey opens a second statement on
    // the same connection, and some drivers allow just one active result there.
    for (SchemaColumn& s : result) {
        // The separator keeps the parts apart: without it, owner "ab" with table "c" and owner "a"
        // with table "bc" would share one entry.
        const QString id = s.catalog + u'\x1f' + s.owner + u'\x1f' + s.table;
        auto it = keys.find(id);
        if (it == keys.end())
            it = keys.emplace(id, primaryKey(db, s.catalog, s.owner, s.table)).first;
        s.primaryKey = it->second.contains(s.name, Qt::CaseInsensitive);
        // Membership in the key overrides the nullability the driver reported.
        if (s.primaryKey)
            s.nullable = false;
    }
    return result;
}

// Takes exact names, so nothing is escaped here. A table without a key gives an empty list.
QStringList primaryKey(const QSqlDatabase& db, const QString& catalog, const QString& owner, const QString& table)
{
    Statement stmt(connectionHandle(db));
    if (!stmt.handle)
        raise(Raiser::Odbc, err::ConnectionUnusable);
    WideArgument cat(catalog);
    WideArgument sch(owner);
    // The table is required by SQLPrimaryKeys, so even an empty name is passed as text and not as
    // a null pointer.
    WideArgument tab(table, false);
    if (!SQL_SUCCEEDED(
            SQLPrimaryKeysW(stmt.handle, cat.data(), cat.length(), sch.data(), sch.length(), tab.data(), tab.length())))
        catalogueFailure(stmt.handle);
    std::map<long long, QString> ordered;
    // The map sorts by the key sequence in column 5, whatever order the rows come in: "b" with 2
    // and "a" with 1 give "a", "b". The right side of the assignment is evaluated first, so column
    // 4 is read before column 5.
    while (SQL_SUCCEEDED(SQLFetch(stmt.handle)))
        ordered[columnInteger(stmt.handle, 5)] = columnText(stmt.handle, 4);
    QStringList key;
    for (const auto& [sequence, name] : ordered)
        key << name;
    return key;
}

// One parameter's bytes and length. ODBC keeps the addresses of both and reads them when the
// statement runs, so neither may move or change in between.
struct BoundParameters::Value {
    QByteArray data;
    SQLLEN indicator = 0;
};

// Defined here, where Value is complete, since the header only declares it and unique_ptr needs
// the full type to delete it.
BoundParameters::BoundParameters() = default;
BoundParameters::~BoundParameters() = default;

namespace {

// Every text parameter is declared with one size, the longest a varying wide-text parameter
// carries, so that a statement has one signature on the server whatever its values' lengths;
// longer text is declared unlimited (size 0: nvarchar(max) or varchar(max)), never as the
// deprecated long text, which "=" cannot compare. Binary values alike.
constexpr qsizetype longestVaryingText = 4000;
constexpr qsizetype longestVaryingBinary = 8000;
constexpr SQLULEN unlimited = 0;

struct Shape {
    // cType says how the bytes lie in memory, sqlType what the server is told the parameter is;
    // the driver converts between them.
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLULEN columnSize;
    SQLSMALLINT digits;
};

// How a Null is declared: by the type its QVariant carries, as OdbcSession::forColumn gives it
// for the column; as varchar when nothing says more.
Shape nullShape(const QVariant& v)
{
    if (!v.isValid())
        return {SQL_C_CHAR, SQL_VARCHAR, longestVaryingText, 0};
    switch (v.typeId()) {
    case QMetaType::QByteArray: return {SQL_C_BINARY, SQL_VARBINARY, longestVaryingBinary, 0};
    case QMetaType::QString: return {SQL_C_WCHAR, SQL_WVARCHAR, longestVaryingText, 0};
    case QMetaType::Bool: return {SQL_C_BIT, SQL_BIT, 1, 0};
    case QMetaType::Int: return {SQL_C_SLONG, SQL_INTEGER, 10, 0};
    case QMetaType::LongLong: return {SQL_C_SBIGINT, SQL_BIGINT, 19, 0};
    case QMetaType::Double: return {SQL_C_DOUBLE, SQL_DOUBLE, 15, 0};
    case QMetaType::QDateTime: return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3};
    default: return {SQL_C_CHAR, SQL_VARCHAR, longestVaryingText, 0};
    }
}

template <typename T>
QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
}

// One value as it is bound: how it is declared, its bytes and its length indicator (0 lets the
// binding below take the length from the bytes, text and binary values aside).
struct Encoded {
    Shape shape{SQL_C_WCHAR, SQL_WVARCHAR, 1, 0};
    QByteArray data;
    SQLLEN indicator = 0;
};

// A Null of a known column type goes as that type: a server refuses to put a Null declared as
// text into a binary column.
Encoded encodedNull(const QVariant& v)
{
    // SQL_NULL_DATA makes the driver ignore the content; the zero bytes only give it a real buffer
    // to point at.
    return {nullShape(v), QByteArray(32, '\0'), SQL_NULL_DATA};
}

Encoded encodedTimestamp(const QDateTime& dt)
{
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(dt.date().year());
    ts.month = static_cast<SQLUSMALLINT>(dt.date().month());
    ts.day = static_cast<SQLUSMALLINT>(dt.date().day());
    ts.hour = static_cast<SQLUSMALLINT>(dt.time().hour());
    ts.minute = static_cast<SQLUSMALLINT>(dt.time().minute());
    ts.second = static_cast<SQLUSMALLINT>(dt.time().second());
    // ODBC counts the fraction in nanoseconds: 250 ms become 250,000,000. The declared three
    // decimals match QTime's milliseconds.
    ts.fraction = static_cast<SQLUINTEGER>(dt.time().msec()) * 1000000u;
    return {{SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3}, bytesOf(ts)};
}

Encoded encodedDate(const QDate& d)
{
    SQL_DATE_STRUCT ds{static_cast<SQLSMALLINT>(d.year()), static_cast<SQLUSMALLINT>(d.month()),
                       static_cast<SQLUSMALLINT>(d.day())};
    return {{SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0}, bytesOf(ds)};
}

Encoded encodedTime(const QTime& t)
{
    SQL_TIME_STRUCT ts{static_cast<SQLUSMALLINT>(t.hour()), static_cast<SQLUSMALLINT>(t.minute()),
                       static_cast<SQLUSMALLINT>(t.second())};
    return {{SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0}, bytesOf(ts)};
}

Encoded encodedBinary(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    Encoded value{{SQL_C_BINARY, SQL_VARBINARY, size > longestVaryingBinary ? unlimited : longestVaryingBinary, 0},
                  bytes,
                  static_cast<SQLLEN>(size)};
    // Empty binary data still gets a buffer of one byte, while the indicator stays 0, so it goes
    // as an empty value and not as Null.
    if (value.data.isEmpty())
        value.data = QByteArray(1, '\0');
    return value;
}

// Text travels wide; text for a varchar column is declared as varchar, so that the server
// converts the value rather than the column.
Encoded encodedText(const QVariant& v)
{
    const bool narrow = v.metaType() == QMetaType::fromType<VarcharText>();
    const QString text = narrow ? v.value<VarcharText>().text : v.toString();
    // Lengths are in UTF-16 units for the declaration and in bytes for the indicator: "abc" is
    // declared 4000 with indicator 6, and text of 4001 units is declared unlimited. The terminator
    // added below is not counted.
    Encoded value{{SQL_C_WCHAR, static_cast<SQLSMALLINT>(narrow ? SQL_VARCHAR : SQL_WVARCHAR),
                   text.size() > longestVaryingText ? unlimited : longestVaryingText, 0},
                  QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
                  static_cast<SQLLEN>(text.size() * 2)};
    value.data.append(2, '\0');
    return value;
}

Encoded encoded(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return encodedNull(v);
    switch (v.typeId()) {
    case QMetaType::Bool: return {{SQL_C_BIT, SQL_BIT, 1, 0}, bytesOf<unsigned char>(v.toBool() ? 1 : 0)};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: return {{SQL_C_SLONG, SQL_INTEGER, 1, 0}, bytesOf<SQLINTEGER>(v.toInt())};
    // Unsigned 32-bit values go as 64-bit ones, because the upper half of their range does not fit
    // a signed integer.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return {{SQL_C_SBIGINT, SQL_BIGINT, 1, 0}, bytesOf<SQLBIGINT>(v.toLongLong())};
    case QMetaType::Double:
    case QMetaType::Float: return {{SQL_C_DOUBLE, SQL_DOUBLE, 1, 0}, bytesOf<SQLDOUBLE>(v.toDouble())};
    case QMetaType::QDateTime: return encodedTimestamp(v.toDateTime());
    case QMetaType::QDate: return encodedDate(v.toDate());
    case QMetaType::QTime: return encodedTime(v.toTime());
    case QMetaType::QByteArray: return encodedBinary(v.toByteArray());
    default: return encodedText(v);
    }
}

} // namespace

bool bindParameters(const QSqlQuery& query, const std::vector<QVariant>& values, BoundParameters& storage)
{
    SQLHSTMT stmt = statementHandle(query);
    if (!stmt)
        return false;
    // What an earlier run bound points into storage that is gone.
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    storage.m_values.clear();
    for (size_t i = 0; i < values.size(); ++i) {
        // Each value sits in its own heap object, so the addresses given to the driver stay good
        // while the vector grows.
        auto& bound = *storage.m_values.emplace_back(std::make_unique<BoundParameters::Value>());
        Encoded value = encoded(values[i]);
        const Shape& shape = value.shape;
        bound.data = std::move(value.data);
        bound.indicator = value.indicator;
        // Fixed-size values take their length from their bytes, 4 for an integer. Text and binary
        // are left out because 0 is a true length there, that of an empty value.
        if (bound.indicator == 0 && shape.cType != SQL_C_WCHAR && shape.cType != SQL_C_BINARY)
            bound.indicator = static_cast<SQLLEN>(bound.data.size());
        // ODBC numbers parameters from 1. The pointers are taken from the stored object, after the
        // bytes have been moved into it.
        const SQLRETURN r =
            SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, shape.cType, shape.sqlType,
                             shape.columnSize, shape.digits, bound.data.data(), bound.data.size(), &bound.indicator);
        if (!SQL_SUCCEEDED(r))
            return false;
    }
    return true;
}

// ODBC takes an integer attribute in the pointer argument itself, so the cast passes the number
// and no address. A refusal by the driver is not reported.
void setQueryTimeout(const QSqlQuery& query, int seconds)
{
    if (SQLHSTMT stmt = statementHandle(query))
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

// Failure gives -1, because 0 is a valid answer for a statement without marks.
int parameterCount(const QSqlQuery& query)
{
    SQLSMALLINT count = 0;
    SQLHSTMT stmt = statementHandle(query);
    if (!stmt || !SQL_SUCCEEDED(SQLNumParams(stmt, &count)))
        return -1;
    return count;
}

} // namespace OdbcNative

} // namespace ado
