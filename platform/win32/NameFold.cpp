#include "platform/win32/NameFold.h"

#include "platform/win32/WideText.h"

#include <locale.h>
#include <wctype.h>

namespace win32 {

namespace {

// The C.UTF-8 locale carries the full Unicode case tables; when it is missing only
// ASCII letters fold.
locale_t unicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

char32_t upper(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
    const locale_t locale = unicodeLocale();
    if (!locale)
        return c;
    const wint_t u = towupper_l(static_cast<wint_t>(c), locale);
    // A mapping that would leave the valid range keeps the character as it is.
    return (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) ? c : static_cast<char32_t>(u);
}

} // namespace

std::string foldName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const Utf8Character decoded = decodeUtf8(name, i);
        if (decoded.valid)
            appendUtf8(out, upper(decoded.c));
        else
            out.append(name.substr(i, decoded.length));
        i += decoded.length;
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    return foldName(a) == foldName(b);
}

} // namespace win32
