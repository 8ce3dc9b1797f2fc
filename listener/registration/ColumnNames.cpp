#include "listener/registration/ColumnNames.h"

namespace listener {

ColumnNames::ColumnNames(const ColumnMappings& columns)
{
    m_names.reserve(columns.size());
    for (const ColumnMapping& column : columns)
        m_names.push_back(column.column);
}

bool ColumnNames::match(const ColumnMappings& columns) const
{
    if (columns.size() != m_names.size())
        return false;
    for (size_t index = 0; index < columns.size(); ++index) {
        const QString& kept = m_names[index];
        const QString& name = columns[index].column;
        // The same text shared by both is the same name; anything else is compared.
        if (kept.size() != name.size())
            return false;
        if (kept.constData() != name.constData() && kept != name)
            return false;
    }
    return true;
}

} // namespace listener
