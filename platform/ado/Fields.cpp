/*
 * Builds a recordset's column collection and finds a column by position, by name or by a Variant
 * holding either. The Variant form hands over to one of the other two according to the kind of
 * value, and a lookup that finds nothing raises ItemNotFound.
 */
#include "platform/ado/Fields.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

namespace ado {

void Fields::reset(Recordset* owner, size_t count)
{
    // The old Field objects are destroyed here, so a reference obtained from Item does not outlast
    // a reset.
    m_fields.clear();
    m_fields.reserve(count);
    for (size_t i = 0; i < count; ++i)
        m_fields.push_back(Field(owner, static_cast<int>(i)));
}

Field& Fields::Item(int32_t index)
{
    if (index < 0 || index >= Count())
        raise(Raiser::Fields, err::ItemNotFound);
    return m_fields[static_cast<size_t>(index)];
}

Field& Fields::Item(const QString& name)
{
    // When two columns share a name, the leftmost one is returned.
    for (Field& f : m_fields)
        if (f.Name().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    raise(Raiser::Fields, err::ItemNotFound);
}

Field& Fields::Item(const vb::Variant& indexOrName)
{
    using Kind = vb::Variant::Kind;
    switch (indexOrName.kind()) {
    case Kind::String: return Item(indexOrName.stringValue());
    case Kind::Byte:
    case Kind::Integer:
    case Kind::Long:
    case Kind::Double:
    case Kind::Currency:
    case Kind::Boolean: return Item(vb::CLng(indexOrName));
    default: raise(Raiser::Fields, err::ItemNotFound);
    }
}

} // namespace ado
