#pragma once
#include "listener/registration/ColumnMapping.h"

#include <QString>

#include <vector>

namespace listener {

// The names of a column list in their order, kept with what was worked out for those columns, so
// that it is used again only for a list with the very same names (case included) in the same
// order. Lists copied from one another share their names' text, so telling them the same costs
// little.
class ColumnNames {
public:
    ColumnNames() = default;
    explicit ColumnNames(const ColumnMappings& columns);

    // Whether `columns` has exactly these names in this order.
    bool match(const ColumnMappings& columns) const;

private:
    std::vector<QString> m_names;
};

} // namespace listener
