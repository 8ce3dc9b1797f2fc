#pragma once
#include "platform/ado/FieldType.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace ado {

class Connection;

// Values as they are written into a table's columns. A record's fields travel as text; a text
// bound for a date column would be read by the server in the login's date order, which swaps day
// and month (or fails) for "05/03/2020". A text meant for a date column is therefore read here,
// with this system's date reading, and bound as a Date, which the sessions send as a date-time
// (ODBC) or ISO text (SQLite). A text that does not read as a date stays text, and the server
// refuses it as it refuses any value its column cannot take.
// Likewise a text that writes a whole number ("12", "12.0", "0.0") meant for an integer or
// yes/no column is bound as that number: SQLite would store it either way, a server that
// converts text to an integer refuses "12.0". Any other text stays text.
namespace ColumnValues {

// The value as it is bound for a column of that type.
vb::Variant forColumn(const vb::Variant& value, const FieldType& columnType);

// The values of the named columns of `table` (owned by `owner` where the server has owners),
// each as forColumn() gives it for the column's type in the catalogue. A column the catalogue
// does not list keeps its value, and the statement that names it fails as it would have.
std::vector<vb::Variant> forTable(Connection& db, const QString& owner, const QString& table,
                                  const QStringList& columns, const std::vector<vb::Variant>& values);

// The same values bound for their columns, for Connection::ExecuteBound: besides forTable()'s
// reading, text for a varchar column is declared varchar, so that the server seeks the column's
// index rather than converting every row, and a Null carries its column's type. `values` may
// go on past `columns` (say, for the WHERE clause): those bind as they are.
std::vector<QVariant> bound(Connection& db, const QString& owner, const QString& table, const QStringList& columns,
                            const std::vector<vb::Variant>& values);
// The same with the columns' types read before (columnTypes), for a statement run many times.
std::vector<QVariant> bound(Connection& db, const std::vector<std::optional<FieldType>>& types,
                            const std::vector<vb::Variant>& values);

// The catalogue's types of the named columns of the table, in order; none for a column it does
// not list. The catalogue is asked with the table's own parts: a name given qualified keeps its
// owner.
std::vector<std::optional<FieldType>> columnTypes(Connection& db, const QString& owner, const QString& table,
                                                  const QStringList& columns);

} // namespace ColumnValues

} // namespace ado
