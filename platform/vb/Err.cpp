/*
 * Keeps one error record per thread; Raise stores the complete Error, standard description
 * included, before throwing it, so a handler finds both in agreement.
 */
#include "platform/vb/Err.h"

namespace vb {

void ErrObject::Clear()
{
    *this = ErrObject();
}

void ErrObject::Raise(int32_t number, const QString& source, const QString& description)
{
    const Error error(number, description, source);
    set(error);
    throw error;
}

void ErrObject::set(const Error& error)
{
    m_number = error.number();
    m_description = error.description();
    m_source = error.source();
}

ErrObject& Err()
{
    thread_local ErrObject err;
    return err;
}

} // namespace vb
