/*
 * Supplies the PrintTo overloads that GoogleTest finds by argument-dependent lookup, which is why
 * they sit in namespace vb beside their types.
 */
#pragma once
// Readable values in test failure messages.
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"
#include "platform/vb/DateText.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace vb {

inline void PrintTo(const Date& value, std::ostream* os)
{
    *os << dateText(value).toStdString() << " (" << value.serial() << ')';
}

inline void PrintTo(const Variant& value, std::ostream* os)
{
    *os << TypeName(value).toStdString();
    // Conversion to text can raise an Error; the type name is already written by then, so the
    // message shows that alone.
    try {
        *os << ' ' << CStr(value).toStdString();
    } catch (const Error&) {
    }
}

} // namespace vb
