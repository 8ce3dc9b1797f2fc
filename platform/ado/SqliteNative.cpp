/*
 * Reads column and key details of a SQLite database in two ways. describe asks the C library about
 * a prepared statement and so needs the native handle that handle() extracts from QtSql. columns
 * and primaryKey run ordinary queries through QSqlQuery, sharing tableInfo, and need no handle. A
 * failing table listing or table_info query is thrown as a provider error.
 */
#include "platform/ado/SqliteNative.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/SqliteDialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <map>

namespace ado {

namespace {

QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

struct TableColumn {
    QString name;
    QString declaredType;
    bool notNull = false;
    // The column's place within the primary key counted from 1, or 0 when it is not part of it.
    int pkOrder = 0;
    bool hasDefault = false;
    QString defaultText;
};

std::vector<TableColumn> tableInfo(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    std::vector<TableColumn> result;
    if (!q.exec(QStringLiteral("PRAGMA table_info(") + Dialect::sqlite().quoteIdentifier(table) + u')'))
        throw providerError(q.lastError());
    while (q.next()) {
        TableColumn c;
        c.name = q.value(1).toString();
        c.declaredType = q.value(2).toString();
        c.notNull = q.value(3).toInt() != 0;
        // SQLite returns the default as SQL text, so DEFAULT NULL arrives as the word NULL and
        // counts as a default; only a column without the clause gives a null value here.
        c.hasDefault = !q.value(4).isNull();
        c.defaultText = q.value(4).toString();
        c.pkOrder = q.value(5).toInt();
        result.push_back(std::move(c));
    }
    return result;
}

} // namespace

namespace SqliteNative {

// The type name is compared before the cast because the variant is untyped: another driver's
// handle would otherwise be read as a sqlite3 pointer. Callers get nullptr for a connection that
// is not native SQLite.
sqlite3* handle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

std::vector<FieldInfo> describe(sqlite3_stmt* stmt, sqlite3* db)
{
    std::vector<FieldInfo> fields;
    if (!stmt)
        return fields;
    const int n = sqlite3_column_count(stmt);
    fields.reserve(n);
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = fromUtf8(sqlite3_column_name(stmt, i));
        f.declaredType = fromUtf8(sqlite3_column_decltype(stmt, i));
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        const char* database = sqlite3_column_database_name(stmt, i);
        // An expression such as count(*) has no origin column, so its base table and column stay
        // empty.
        if (table && origin) {
            int notNull = 0, pk = 0, autoIncrement = 0;
            const char* declared = nullptr;
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(db, database, table, origin, &declared, &collation, &notNull, &pk,
                                              &autoIncrement)
                == SQLITE_OK) {
                // A key column counts as not nullable even when its definition lacks NOT NULL.
                f.nullable = notNull == 0 && pk == 0;
                f.keyColumn = pk != 0;
            }
            // Temporary objects (the catalogue's views) are not written back.
            if (!database || qstrcmp(database, "temp") != 0) {
                f.baseTable = fromUtf8(table);
                f.baseColumn = fromUtf8(origin);
            }
        }
        // An undeclared or unrecognised type leaves the field's default type in place, and
        // typeKnown tells the caller not to take it as declared.
        if (auto type = FieldType::fromDeclaredType(f.declaredType))
            f.type = *type;
        else
            f.typeKnown = false;
        fields.push_back(std::move(f));
    }
    return fields;
}

std::vector<SchemaColumn> columns(const QSqlDatabase& db, const QString& table, const QString& column)
{
    QStringList tables;
    if (!table.isEmpty()) {
        tables << table;
    } else {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view') "
                                   "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name")))
            throw providerError(q.lastError());
        while (q.next())
            tables << q.value(0).toString();
    }
    std::vector<SchemaColumn> result;
    for (const QString& t : tables) {
        const auto info = tableInfo(db, t);
        // The table's own spelling, as the catalogue holds it.
        QString tableName = t;
        {
            // The caller may have typed the name in another case. If this lookup fails or finds
            // nothing, the name as given is kept.
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT name FROM main.sqlite_master WHERE name = ? COLLATE NOCASE"));
            q.addBindValue(t);
            if (q.exec() && q.next())
                tableName = q.value(0).toString();
        }
        int ordinal = 0;
        for (const TableColumn& c : info) {
            // Counted before the filter, so asking for only the third column still reports ordinal
            // 3.
            ++ordinal;
            if (!column.isEmpty() && c.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            SchemaColumn s;
            s.table = tableName;
            s.name = c.name;
            s.ordinal = ordinal;
            s.declaredType = c.declaredType;
            s.type = FieldType::fromDeclaredType(c.declaredType).value_or(FieldType{adVarWChar, 0, 255, 255});
            s.nullable = !c.notNull && c.pkOrder == 0;
            s.hasDefault = c.hasDefault;
            s.defaultText = c.defaultText;
            s.primaryKey = c.pkOrder > 0;
            result.push_back(std::move(s));
        }
    }
    return result;
}

QStringList primaryKey(const QSqlDatabase& db, const QString& table)
{
    // table_info lists columns in table order, not key order. For a table (a, b) with PRIMARY KEY
    // (b, a), a has order 2 and b has 1; the map sorts them to b, a.
    std::map<int, QString> ordered;
    for (const TableColumn& c : tableInfo(db, table))
        if (c.pkOrder > 0)
            ordered[c.pkOrder] = c.name;
    QStringList key;
    for (const auto& [order, name] : ordered)
        key << name;
    return key;
}

} // namespace SqliteNative

} // namespace ado
