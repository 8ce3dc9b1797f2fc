#pragma once
// Readable values in test failure messages.
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"
#include "platform/vb/DateText.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << ('"' + list.join(QStringLiteral("\", \"")) + '"').toStdString() << ']';
}

namespace vb {

inline void PrintTo(const Date& value, std::ostream* os)
{
    *os << dateText(value).toStdString() << " (" << value.serial() << ')';
}

inline void PrintTo(const Variant& value, std::ostream* os)
{
    *os << TypeName(value).toStdString();
    try {
        *os << ' ' << CStr(value).toStdString();
    } catch (const Error&) {
    }
}

} // namespace vb

namespace vb::test {

// The number of the vb::Error that the call raises, or 0 when it raises none.
inline int32_t errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.number();
    }
    return 0;
}

} // namespace vb::test
