#pragma once
#include "platform/ado/Field.h"
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <vector>

namespace ado {

class Recordset;

// A recordset's Fields collection: by 0-based index or by name without case. It lives as long
// as its recordset; a late-bound client's reference to it keeps the recordset alive.
class Fields : public com::Object {
public:
    QString typeName() const override { return QStringLiteral("Fields"); }
    const com::MemberTable& members() const override;

    int32_t Count() const { return static_cast<int32_t>(m_fields.size()); }
    // Error 3265 for an index or name that is not there.
    Field& Item(int32_t index);
    Field& Item(const QString& name);
    Field& Item(const vb::Variant& indexOrName);
    Field& operator[](int32_t index) { return Item(index); }
    Field& operator[](const QString& name) { return Item(name); }

    auto begin() { return m_fields.begin(); }
    auto end() { return m_fields.end(); }

private:
    friend class Recordset;
    void reset(Recordset* owner, size_t count);

    std::vector<Field> m_fields;
};

} // namespace ado
