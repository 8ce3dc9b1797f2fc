#include "platform/ado/SqliteSchema.h"

#include "platform/ado/Dialect.h"
#include "platform/ado/FieldType.h"

#include <map>

namespace ado {

namespace {

struct TableColumn {
    QString name;
    QString declaredType;
    bool notNull = false;
    int pkOrder = 0;
    bool hasDefault = false;
    QString defaultText;
};

std::vector<TableColumn> tableInfo(const SqliteSchema::Query& query, const QString& table)
{
    std::vector<TableColumn> result;
    for (const auto& row :
         query(QStringLiteral("PRAGMA table_info(") + Dialect::sqlite().quoteIdentifier(table) + u')', {})) {
        TableColumn c;
        c.name = row[1].toString();
        c.declaredType = row[2].toString();
        c.notNull = row[3].toInt() != 0;
        // Tested for null and not for emptiness, because the default is SQL text: DEFAULT ''
        // arrives as two quote characters.
        c.hasDefault = !row[4].isNull();
        c.defaultText = row[4].toString();
        c.pkOrder = row[5].toInt();
        result.push_back(std::move(c));
    }
    return result;
}

} // namespace

namespace SqliteSchema {

std::vector<SchemaColumn> columns(const Query& query, const QString& table, const QString& column)
{
    QStringList tables;
    if (!table.isEmpty()) {
        tables << table;
    } else {
        for (const auto& row :
             query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE type IN ('table', 'view') "
                                  "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name"),
                   {}))
            tables << row[0].toString();
    }
    std::vector<SchemaColumn> result;
    for (const QString& t : tables) {
        const auto info = tableInfo(query, t);
        // The table's own spelling, as the catalogue holds it.
        QString tableName = t;
        // An unknown name finds no row and is kept as given, but then info is empty too and
        // nothing is added.
        const auto spelt =
            query(QStringLiteral("SELECT name FROM main.sqlite_master WHERE name = ? COLLATE NOCASE"), {t});
        if (!spelt.empty())
            tableName = spelt.front()[0].toString();
        int ordinal = 0;
        for (const TableColumn& c : info) {
            // Advances for skipped columns as well, so the ordinal is the position in the table
            // and not in the filtered result.
            ++ordinal;
            if (!column.isEmpty() && c.name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            SchemaColumn s;
            s.table = tableName;
            s.name = c.name;
            s.ordinal = ordinal;
            s.declaredType = c.declaredType;
            // A type that cannot be recognised is described as variable-length Unicode text, while
            // declaredType keeps the original wording.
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

QStringList primaryKey(const Query& query, const QString& table)
{
    // Keyed by position in the primary key, so iterating gives key order even where the table
    // declares its columns in another.
    std::map<int, QString> ordered;
    for (const TableColumn& c : tableInfo(query, table))
        if (c.pkOrder > 0)
            ordered[c.pkOrder] = c.name;
    QStringList key;
    for (const auto& [order, name] : ordered)
        key << name;
    return key;
}

} // namespace SqliteSchema

} // namespace ado
