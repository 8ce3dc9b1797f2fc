#include "platform/vb/Error.h"

namespace vb {

Error::Error(int32_t number, QString description, QString source)
    : m_number(number),
      m_description(description.isEmpty() ? standardDescription(number) : std::move(description)),
      m_source(std::move(source))
{
    m_what = QStringLiteral("%1: %2").arg(m_number).arg(m_description).toStdString();
}

int32_t Error::hresult() const noexcept
{
    if (m_number < 0)
        return m_number;
    return static_cast<int32_t>(0x800A0000u | (static_cast<uint32_t>(m_number) & 0xFFFFu));
}

const char* Error::what() const noexcept
{
    return m_what.c_str();
}

} // namespace vb
