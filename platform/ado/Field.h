#pragma once
#include "platform/ado/FieldInfo.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace ado {

class Recordset;

// One column of a recordset's current row.
class Field {
public:
    const QString& Name() const;
    // The current row's value; error 3021 without a current row, 3704 on a closed recordset.
    vb::Variant Value() const;
    // Changes the current row (or the row being added); Update writes it. Error 3251 on a
    // read-only recordset.
    void setValue(const vb::Variant& value);
    // The value as read from the database, before any change of this row.
    vb::Variant OriginalValue() const;

    int32_t Type() const;
    int32_t DefinedSize() const;
    int32_t ActualSize() const;
    uint8_t Precision() const;
    uint8_t NumericScale() const;
    int32_t Attributes() const;
    bool isNullable() const;
    const FieldInfo& info() const;

private:
    friend class Fields;
    Field(Recordset* owner, int index) : m_owner(owner), m_index(index) {}

    Recordset* m_owner;
    int m_index;
};

} // namespace ado
