#pragma once
// Class ids in the text form the registry keeps them in: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "platform/win32/ComTypes.h"

#include <QString>

#include <optional>

namespace com {

// With upper-case hexadecimal digits.
QString guidText(const win32::GUID& guid);

// The registry form exactly (braces, hyphens in place, digits of either case, nothing around
// it); no value for any other text.
std::optional<win32::GUID> guidFromText(const QString& text);

} // namespace com
