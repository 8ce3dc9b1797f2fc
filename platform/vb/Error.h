#pragma once
#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace vb {

// A run-time error as VB's Err object held it: a 32-bit number, a source and a description.
// VB numbers stay plain (5, 13, 429 ...); COM and provider failures keep their negative HRESULT.
class Error : public std::exception {
public:
    Error(int32_t number, QString description = {}, QString source = {});

    int32_t number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const QString& source() const noexcept { return m_source; }

    // The number as an HRESULT: plain VB numbers map into FACILITY_CONTROL (0x800A0000 + n).
    int32_t hresult() const noexcept;

    const char* what() const noexcept override;

private:
    int32_t m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

// The run-time error that a C++ failure stands for: a vb::Error as it is; std::bad_alloc is 7
// (out of memory), std::out_of_range 9 (subscript out of range), std::overflow_error and
// std::range_error 6 (overflow); anything else is 5 (invalid procedure call) described by what().
Error toError(const std::exception& failure);

// The standard description of a VB run-time error number, or "Application-defined or
// object-defined error" for numbers without one.
QString standardDescription(int32_t number);

} // namespace vb
