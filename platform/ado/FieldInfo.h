#pragma once
#include "platform/ado/FieldType.h"

#include <QString>

namespace ado {

// The description of one column of a result: what a Field reports, and where its values come
// from (the base table and column) so that a changed row can be written back.
struct FieldInfo {
    QString name;
    FieldType type;
    QString declaredType;
    bool typeKnown = true; // false: an expression without a declared type; taken from its values
    bool nullable = true;
    bool keyColumn = false;
    QString baseTable;
    QString baseColumn;

    int32_t attributes() const
    {
        int32_t a = 0;
        if (!baseTable.isEmpty())
            a |= adFldUpdatable;
        if (type.isFixedLength())
            a |= adFldFixed;
        if (nullable)
            a |= adFldIsNullable | adFldMayBeNull;
        if (type.isLong())
            a |= adFldLong;
        if (keyColumn)
            a |= adFldKeyColumn;
        return a;
    }
};

} // namespace ado
