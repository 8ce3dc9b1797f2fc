/*
 * Answers for one column by its index in the owning recordset, and stores no value itself.
 * Descriptions come from info(), which raises once the recordset's list no longer reaches the
 * index; the value methods call info() first for that check alone, then pass the index on to the
 * recordset.
 */
#include "platform/ado/Field.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"

namespace ado {

const FieldInfo& Field::info() const
{
    if (static_cast<size_t>(m_index) >= m_owner->m_info.size())
        raise(Raiser::Field, err::ObjectClosed);
    return m_owner->m_info[m_index];
}

std::shared_ptr<Field> Field::detached() const
{
    // The copy has the same raw owner pointer; the shared reference set next keeps it valid, and
    // needs a recordset already held by a shared_ptr.
    auto field = std::make_shared<Field>(*this);
    field->m_recordset = m_owner->shared_from_this();
    return field;
}

const QString& Field::Name() const
{
    return info().name;
}

vb::Variant Field::Value() const
{
    info();
    return m_owner->fieldValue(m_index);
}

void Field::setValue(const vb::Variant& value)
{
    info();
    m_owner->setFieldValue(m_index, value);
}

vb::Variant Field::OriginalValue() const
{
    info();
    return m_owner->fieldOriginalValue(m_index);
}

int32_t Field::Type() const
{
    return info().type.type;
}

int32_t Field::DefinedSize() const
{
    return info().type.definedSize;
}

int32_t Field::ActualSize() const
{
    info();
    return m_owner->fieldActualSize(m_index);
}

uint8_t Field::Precision() const
{
    return info().type.precision;
}

uint8_t Field::NumericScale() const
{
    return info().type.numericScale;
}

int32_t Field::Attributes() const
{
    return info().attributes();
}

bool Field::isNullable() const
{
    return info().nullable;
}

} // namespace ado
