#include "platform/win32/NameFold.h"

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

// Decodes one UTF-8 character at text[i]; answers its length, 0 when the bytes there
// are not a valid, shortest-form encoding.
size_t decode(std::string_view text, size_t i, char32_t& c)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    size_t length;
    char32_t minimum;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, c = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, c = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, c = b0 & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

void encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
        char32_t c;
        const size_t length = decode(name, i, c);
        if (length == 0) {
            out += name[i++];
            continue;
        }
        encode(upper(c), out);
        i += length;
    }
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    return foldName(a) == foldName(b);
}

} // namespace win32
