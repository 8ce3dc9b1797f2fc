#pragma once
// A text converted between its narrow and wide forms for the length of a call.
//   CsConv<char>      narrow (UTF-8) text made from wide text;
//   CsConv<char16_t>  wide (UTF-16) text made from narrow text.
// A conversion the codec refuses raises the bare text that names its step; lengths count
// units of the converted text without the terminator.
#include <cstdint>
#include <type_traits>

namespace bn {

template <class C>
class CsConv {
public:
    using Source = std::conditional_t<std::is_same_v<C, char>, char16_t, char>;

    // A zero-terminated text.
    explicit CsConv(const Source* text);
    // `count` units of text; embedded zeros are converted too. Count 0 gives an empty text.
    CsConv(const Source* text, uint32_t count);
    ~CsConv();
    CsConv(const CsConv&) = delete;
    CsConv& operator=(const CsConv&) = delete;

    const C* Get() const { return m_text; }
    uint32_t GetLength() const;

    // Copies the text without a terminator; a text longer than the capacity raises
    // "{E8560542-675A-11d2-A71B-B23820524153}" and copies nothing.
    uint32_t CopyTo(C* buffer, uint32_t capacity) const;
    // Copies the text and a terminator; the terminator needs one unit of the capacity.
    uint32_t CopyToZ(C* buffer, uint32_t capacity) const;

private:
    C* m_text = nullptr;
    bool m_owns = false;
    mutable uint32_t m_length = 0;
    mutable bool m_lengthKnown = false;
};

template <>
CsConv<char>::CsConv(const char16_t* text);
template <>
CsConv<char>::CsConv(const char16_t* text, uint32_t count);
template <>
CsConv<char16_t>::CsConv(const char* text);
template <>
CsConv<char16_t>::CsConv(const char* text, uint32_t count);

} // namespace bn
