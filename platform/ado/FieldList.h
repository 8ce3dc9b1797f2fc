#pragma once
#include "platform/ado/FieldInfo.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace ado {

// The column descriptions of a result. A statement kept prepared describes its columns once,
// and every recordset over its results shares that description rather than copying it; a
// change (edit()) gives the list a copy of its own first.
class FieldList {
public:
    FieldList() = default;
    FieldList(std::vector<FieldInfo> fields) : m_fields(std::make_shared<std::vector<FieldInfo>>(std::move(fields))) { }
    FieldList(std::initializer_list<FieldInfo> fields) : FieldList(std::vector<FieldInfo>(fields)) { }

    size_t size() const { return m_fields ? m_fields->size() : 0; }
    bool empty() const { return size() == 0; }
    const FieldInfo& operator[](size_t index) const { return (*m_fields)[index]; }
    std::vector<FieldInfo>::const_iterator begin() const { return all().begin(); }
    std::vector<FieldInfo>::const_iterator end() const { return all().end(); }
    void clear() { m_fields.reset(); }

    std::vector<FieldInfo>& edit()
    {
        if (!m_fields)
            m_fields = std::make_shared<std::vector<FieldInfo>>();
        else if (m_fields.use_count() > 1)
            m_fields = std::make_shared<std::vector<FieldInfo>>(*m_fields);
        return *m_fields;
    }

private:
    const std::vector<FieldInfo>& all() const
    {
        static const std::vector<FieldInfo> none;
        return m_fields ? *m_fields : none;
    }

    std::shared_ptr<std::vector<FieldInfo>> m_fields;
};

} // namespace ado
