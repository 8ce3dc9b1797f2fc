/*
 * Converts between UTF-8 and UTF-16 one character at a time. toWide steps through its input by the
 * length decodeUtf8 reports, which is at least 1 even for bad bytes, so the loop moves on and
 * ends. toNarrow joins surrogate pairs itself and leaves the encoding to appendUtf8, which does
 * not check its argument.
 */
#include "platform/win32/WideText.h"

#include <cstdint>

namespace win32 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
} // namespace

Utf8Character decodeUtf8(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80)
        return {b0, 1, true};
    int trailing = 0;
    // These bounds apply to the second byte only, where overlong forms, surrogates and values
    // above U+10FFFF show up; the loop resets them for later bytes.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t c = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        trailing = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        trailing = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            low = 0xA0; // overlong
        else if (b0 == 0xED)
            high = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        trailing = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            low = 0x90; // overlong
        else if (b0 == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1, or F5 and above cannot start a character.
        return {kReplacement, 1, false};
    }
    size_t length = 1;
    for (int k = 0; k < trailing; ++k) {
        if (i + length >= text.size())
            return {kReplacement, length, false};
        const unsigned char b = byte(i + length);
        // The offending byte is not counted, so it is decoded again as a start: E2 82 41 gives one
        // U+FFFD of length 2, then "A".
        if (b < low || b > high)
            return {kReplacement, length, false};
        c = c << 6 | (b & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {c, length, true};
}

void appendUtf8(std::string& out, char32_t c)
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

std::u16string toWide(std::string_view narrow)
{
    std::u16string out;
    out.reserve(narrow.size());
    for (size_t i = 0; i < narrow.size();) {
        const Utf8Character decoded = decodeUtf8(narrow, i);
        i += decoded.length;
        const char32_t cp = decoded.c;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction: the high ten bits give D83D, the low
            // ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string toNarrow(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide[i];
        // The bounds check comes before the look at the next unit, so a high surrogate at the end
        // falls through to the replacement.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(wide[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace win32
