#pragma once
#include "platform/ado/FieldType.h"
#include "platform/vb/Variant.h"

#include <QVariant>

namespace ado {

// Values between the databases and VB. A database value becomes the Variant kind that ADO gave
// a column of its type: Integer (small and tiny integers), Long, Double (floating, decimal and
// numeric columns, and big integers beyond Long), Currency, Boolean, Date, String; NULL is Null.
// Binary values become a String of one character per byte, as VB's conversion of a byte array
// to text would give.
vb::Variant toVariant(const QVariant& raw, const FieldType& type);

// A Variant as a bound parameter. Empty, Null and Missing bind NULL; a String always binds text; True binds 1, as a bit
// column stores it; dates bind as the text form SQLite stores ("yyyy-mm-dd hh:mm:ss") or as a
// date and time value for ODBC. Objects cannot be bound (error 3001).
QVariant toBindValue(const vb::Variant& value, bool forSqlite);

} // namespace ado
