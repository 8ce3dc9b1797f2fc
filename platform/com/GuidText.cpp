/*
 * Writes and reads the registry's text form of a class id; writing fills a fixed buffer digit by
 * digit, while reading leaves the syntax check to IIDFromString.
 */
#include "platform/com/GuidText.h"

#include "platform/win32/ClassTable.h"

namespace com {

QString guidText(const win32::GUID& guid)
{
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": each field in upper-case hexadecimal digits,
    // with its leading zeros.
    static constexpr char digits[] = "0123456789ABCDEF";
    // Exactly 32 digits, 4 hyphens and 2 braces. There is no terminator, so the length is passed
    // along when the string is made.
    char text[38];
    size_t at = 0;
    // Highest digit first: put(0x1F, 4) shifts by 12, 8, 4 and 0 and writes "001F".
    const auto put = [&](uint32_t value, int count) {
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            text[at++] = digits[(value >> shift) & 0xF];
    };
    text[at++] = '{';
    put(guid.Data1, 8);
    text[at++] = '-';
    put(guid.Data2, 4);
    text[at++] = '-';
    put(guid.Data3, 4);
    text[at++] = '-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            text[at++] = '-';
        put(guid.Data4[i], 2);
    }
    text[at++] = '}';
    return QString::fromLatin1(text, static_cast<qsizetype>(at));
}

std::optional<win32::GUID> guidFromText(const QString& text)
{
    win32::GUID guid = win32::GUID_NULL;
    if (win32::IIDFromString(reinterpret_cast<const char16_t*>(text.utf16()), &guid) != win32::S_OK)
        return std::nullopt;
    return guid;
}

} // namespace com
