#pragma once
#include <QString>

#include <cstdint>
#include <vector>

namespace listener {

// One column of the destination table as registration works on it: what the schema says of it,
// what the mapping template maps to it and what the current record type defaults it to. The
// main window's column list shows one of these per row.
struct ColumnMapping {
    // The column's name in upper case; also the row's key.
    QString column;
    // The data dictionary's description of the column; empty without one.
    QString description;
    // The first value that is not null among the rows the schema query read, as text.
    QString sample;
    // The document element or elements mapped to the column ("A + B"); empty when unmapped.
    QString source;
    // The DefaultValue the current record type configures for the column, as stored.
    QString defaultValue;
    // The column's ADO type number and defined size.
    int32_t type = 0;
    int32_t size = 0;
    // A fixed-point column's (types 14 and 131) precision and scale, which its defined size
    // does not tell; 0 and 0 when unknown, and for every other type.
    int32_t precision = 0;
    int32_t scale = 0;
    bool nullable = true;
    // Whether the column is mapped: only ticked columns receive document values.
    bool ticked = false;

    bool operator==(const ColumnMapping&) const = default;
};

// The columns of the destination table, in the table's column order.
using ColumnMappings = std::vector<ColumnMapping>;

// The column named `column` (without case), or null.
ColumnMapping* findColumn(ColumnMappings& columns, const QString& column);
const ColumnMapping* findColumn(const ColumnMappings& columns, const QString& column);

} // namespace listener
