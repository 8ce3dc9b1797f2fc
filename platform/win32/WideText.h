#pragma once
// The one conversion between narrow (UTF-8) and wide (UTF-16) text of the whole system: the
// wide forms of the calls of this layer and the support library's conversions use it. Invalid
// input becomes U+FFFD, one for each longest beginning of a valid sequence (a lone surrogate
// likewise), so a conversion never fails on data and every caller replaces the same bytes alike.
#include <string>
#include <string_view>

namespace win32 {

std::u16string toWide(std::string_view narrow);
std::string toNarrow(std::u16string_view wide);

// One UTF-8 character at text[i] (i < text.size()): the bytes it takes, at least one, and the
// character. Bytes that are not a valid, shortest-form encoding give U+FFFD for their longest
// valid beginning (or the one byte), with `valid` false.
struct Utf8Character {
    char32_t c;
    size_t length;
    bool valid;
};
Utf8Character decodeUtf8(std::string_view text, size_t i);
void appendUtf8(std::string& out, char32_t c);

// Copies `text` into a caller's buffer of `capacity` units the way the Win32 calls that
// fill a buffer do: with room, the text and a terminator are written and the text's length
// is the answer; without, as much as fits is written, cut short and not terminated, and
// `capacity` is the answer (the caller tells by answer == capacity).
template <class C>
uint32_t copyCut(std::basic_string_view<C> text, C* buffer, uint32_t capacity)
{
    if (text.size() < capacity) {
        text.copy(buffer, text.size());
        buffer[text.size()] = C{};
        return static_cast<uint32_t>(text.size());
    }
    text.copy(buffer, capacity);
    return capacity;
}

} // namespace win32
