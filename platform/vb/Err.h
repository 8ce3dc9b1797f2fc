#pragma once
#include "platform/vb/Error.h"

#include <QString>

#include <cstdint>

namespace vb {

// VB's Err object: the last run-time error of the thread. Error routines read it; it is cleared
// when a routine's answer resumes or leaves the procedure, and by Clear.
class ErrObject {
public:
    int32_t Number() const { return m_number; }
    const QString& Description() const { return m_description; }
    const QString& Source() const { return m_source; }

    void Clear();
    // Records the error and raises it, as Err.Raise does; an empty description takes the
    // number's standard one.
    [[noreturn]] void Raise(int32_t number, const QString& source = {}, const QString& description = {});

    // Records a failure that has been caught.
    void set(const Error& error);
    // The recorded error, to raise it again.
    Error toError() const { return Error(m_number, m_description, m_source); }

private:
    int32_t m_number = 0;
    QString m_description;
    QString m_source;
};

// This thread's Err.
ErrObject& Err();

} // namespace vb
