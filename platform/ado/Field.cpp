#include "platform/ado/Field.h"

#include "platform/ado/Recordset.h"

namespace ado {

const FieldInfo& Field::info() const
{
    return m_owner->m_info[m_index];
}

const QString& Field::Name() const
{
    return info().name;
}

vb::Variant Field::Value() const
{
    return m_owner->fieldValue(m_index);
}

void Field::setValue(const vb::Variant& value)
{
    m_owner->setFieldValue(m_index, value);
}

vb::Variant Field::OriginalValue() const
{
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
