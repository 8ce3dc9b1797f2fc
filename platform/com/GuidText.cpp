#include "platform/com/GuidText.h"

#include "platform/win32/ClassTable.h"

namespace com {

QString guidText(const win32::GUID& guid)
{
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(guid.Data1, 8, 16, QLatin1Char('0'))
                       .arg(guid.Data2, 4, 16, QLatin1Char('0'))
                       .arg(guid.Data3, 4, 16, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(guid.Data4[i], 2, 16, QLatin1Char('0'));
    }
    text += QLatin1Char('}');
    return text.toUpper();
}

std::optional<win32::GUID> guidFromText(const QString& text)
{
    win32::GUID guid = win32::GUID_NULL;
    if (win32::IIDFromString(reinterpret_cast<const char16_t*>(text.utf16()), &guid) != win32::S_OK)
        return std::nullopt;
    return guid;
}

} // namespace com
