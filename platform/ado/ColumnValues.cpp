#include "platform/ado/ColumnValues.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/SchemaColumn.h"
#include "platform/ado/Session.h"
#include "platform/vb/DateText.h"

#include <algorithm>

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

std::vector<vb::Variant> forTable(Connection& db, const QString& owner, const QString& table,
                                  const QStringList& columns, const std::vector<vb::Variant>& values)
{
    std::vector<vb::Variant> typed = values;
    const bool anyText = std::any_of(values.begin(), values.end(), [](const vb::Variant& v) {
        return v.kind() == vb::Variant::Kind::String;
    });
    if (!anyText)
        return typed;
    // The catalogue is asked with the table's own parts: a name given qualified keeps its owner.
    const QStringList parts = Dialect::splitQualifiedName(table);
    const QString tableName = parts.back();
    const QString tableOwner = parts.size() >= 2 && !parts[parts.size() - 2].isEmpty() ? parts[parts.size() - 2] : owner;
    const QString catalog = parts.size() >= 3 ? parts[parts.size() - 3] : QString();
    const Dialect& dialect = db.dialect();
    const std::vector<SchemaColumn> described = db.session().columns(
        dialect.hasOwners() ? catalog : QString(), dialect.hasOwners() ? tableOwner : QString(), tableName, QString());
    for (qsizetype i = 0; i < columns.size() && static_cast<size_t>(i) < typed.size(); ++i) {
        for (const SchemaColumn& column : described) {
            if (column.name.compare(columns[i], Qt::CaseInsensitive) == 0) {
                typed[static_cast<size_t>(i)] = forColumn(typed[static_cast<size_t>(i)], column.type);
                break;
            }
        }
    }
    return typed;
}

} // namespace ColumnValues

} // namespace ado
