#pragma once
#include "platform/vb/Conversions.h"
#include "platform/vb/Variant.h"

#include <QString>

namespace defaults {

// A value read from the configuration tables as the administration shows it: Null and Empty
// read as empty text.
inline QString fieldText(const vb::Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : vb::CStr(value);
}

} // namespace defaults
