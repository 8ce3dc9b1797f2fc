#pragma once
#include "platform/ado/FieldInfo.h"
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ado {

class Recordset;

// One column of a recordset's current row, held by the recordset. A late-bound client gets a
// field object of its own that keeps the recordset alive (see detached()).
class Field : public com::Object {
public:
    QString typeName() const override { return QStringLiteral("Field"); }
    const com::MemberTable& members() const override;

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
    // Error 3704 once the recordset is closed.
    const FieldInfo& info() const;

    // The field as an object for a late-bound client: it answers for the same column and holds
    // a reference to the recordset, so it stays usable after the client let go of the recordset.
    std::shared_ptr<Field> detached() const;

private:
    friend class Fields;
    Field(Recordset* owner, int index) : m_owner(owner), m_index(index) { }

    Recordset* m_owner;
    int m_index;
    std::shared_ptr<Recordset> m_recordset; // only in a detached field
};

} // namespace ado
