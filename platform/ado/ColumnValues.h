#pragma once
#include "platform/ado/FieldType.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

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

} // namespace ColumnValues

} // namespace ado
