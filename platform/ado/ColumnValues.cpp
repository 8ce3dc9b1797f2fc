#include "platform/ado/ColumnValues.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SchemaColumn.h"
#include "platform/ado/Session.h"
#include "platform/vb/DateText.h"

#include <algorithm>
#include <optional>

namespace ado {

namespace ColumnValues {

vb::Variant forColumn(const vb::Variant& value, const FieldType& columnType)
{
    if (!columnType.isDate() || value.kind() != vb::Variant::Kind::String)
        return value;
    if (const std::optional<vb::Date> date = vb::parseDate(value.stringValue()))
        return *date;
    return value;
}

std::vector<std::optional<FieldType>> columnTypes(Connection& db, const QString& owner, const QString& table,
                                                  const QStringList& columns)
{
    const QStringList parts = Dialect::splitQualifiedName(table);
    const QString tableName = parts.back();
    const QString tableOwner = parts.size() >= 2 && !parts[parts.size() - 2].isEmpty() ? parts[parts.size() - 2] : owner;
    const QString catalog = parts.size() >= 3 ? parts[parts.size() - 3] : QString();
    const Dialect& dialect = db.dialect();
    const std::vector<SchemaColumn> described = db.session().columns(
        dialect.hasOwners() ? catalog : QString(), dialect.hasOwners() ? tableOwner : QString(), tableName, QString());
    std::vector<std::optional<FieldType>> types(static_cast<size_t>(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const SchemaColumn& column : described) {
            if (column.name.compare(columns[i], Qt::CaseInsensitive) == 0) {
                types[static_cast<size_t>(i)] = column.type;
                break;
            }
        }
    }
    return types;
}

std::vector<vb::Variant> forTable(Connection& db, const QString& owner, const QString& table,
                                  const QStringList& columns, const std::vector<vb::Variant>& values)
{
    std::vector<vb::Variant> typed = values;
    const bool anyText = std::any_of(values.begin(), values.end(), [](const vb::Variant& v) {
        return v.kind() == vb::Variant::Kind::String;
    });
    if (!anyText)
        return typed;
    const std::vector<std::optional<FieldType>> types = columnTypes(db, owner, table, columns);
    for (size_t i = 0; i < types.size() && i < typed.size(); ++i)
        if (types[i])
            typed[i] = forColumn(typed[i], *types[i]);
    return typed;
}

std::vector<QVariant> bound(Connection& db, const QString& owner, const QString& table, const QStringList& columns,
                            const std::vector<vb::Variant>& values)
{
    return bound(db, columnTypes(db, owner, table, columns), values);
}

std::vector<QVariant> bound(Connection& db, const std::vector<std::optional<FieldType>>& types,
                            const std::vector<vb::Variant>& values)
{
    const Session& session = db.session();
    std::vector<QVariant> out;
    out.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const std::optional<FieldType> type = i < types.size() ? types[i] : std::nullopt;
        if (!type) {
            out.push_back(session.bindValue(values[i]));
            continue;
        }
        out.push_back(session.forColumn(session.bindValue(forColumn(values[i], *type)), *type));
    }
    return out;
}

} // namespace ColumnValues

} // namespace ado
