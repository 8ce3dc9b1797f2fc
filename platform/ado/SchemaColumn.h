#pragma once
#include "platform/ado/FieldType.h"

#include <QString>

namespace ado {

// One column of a table as the catalogue describes it (one row of OpenSchema(adSchemaColumns)).
struct SchemaColumn {
    QString catalog;
    QString owner;
    QString table;
    QString name;
    int32_t ordinal = 0;
    FieldType type;
    QString declaredType;
    bool nullable = true;
    bool hasDefault = false;
    QString defaultText;
    bool primaryKey = false;
};

} // namespace ado
