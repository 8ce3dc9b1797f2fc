/*
 * Finds a column by name without regard to case, scanning from the front so that the first match
 * wins.
 */
#include "listener/registration/ColumnMapping.h"

#include <algorithm>

namespace listener {

const ColumnMapping* findColumn(const ColumnMappings& columns, const QString& column)
{
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const ColumnMapping& mapping) {
        return mapping.column.compare(column, Qt::CaseInsensitive) == 0;
    });
    // The pointer goes into the caller's list and dangles once that list reallocates.
    return found == columns.end() ? nullptr : &*found;
}

ColumnMapping* findColumn(ColumnMappings& columns, const QString& column)
{
    return const_cast<ColumnMapping*>(findColumn(std::as_const(columns), column));
}

} // namespace listener
