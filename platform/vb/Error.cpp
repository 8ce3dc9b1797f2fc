/*
 * Builds run-time errors whose text is complete from construction, and maps them to HRESULTs and
 * other C++ exceptions to them. The pointer from what() leads into the object and is good while
 * that object lives.
 */
#include "platform/vb/Error.h"

#include <new>
#include <stdexcept>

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
    // Error 13 (0xD) becomes 0x800A000D; the mask keeps larger numbers out of the facility bits.
    return static_cast<int32_t>(0x800A0000u | (static_cast<uint32_t>(m_number) & 0xFFFFu));
}

const char* Error::what() const noexcept
{
    return m_what.c_str();
}

Error toError(const std::exception& failure)
{
    // Tested first, since the last line would turn any other vb::Error number into 5.
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return *error;
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return Error(7);
    if (dynamic_cast<const std::out_of_range*>(&failure))
        return Error(9);
    if (dynamic_cast<const std::overflow_error*>(&failure) || dynamic_cast<const std::range_error*>(&failure))
        return Error(6);
    return Error(5, QString::fromUtf8(failure.what()));
}

} // namespace vb
