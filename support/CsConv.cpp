/*
 * Converts text in two passes: the codec is first called without a buffer to measure, then again
 * to fill a heap buffer made from that measure. The buffer stays with an ArrayPtr until both
 * passes have succeeded, because a constructor that throws never reaches the destructor; only then
 * do m_text and m_owns take it over. The length is recorded in the same step, and the copy methods
 * rely on it. Each failing pass throws its own text.
 */
#include "support/CsConv.h"

#include "support/ArrayPtr.h"
#include "support/TextCodec.h"
#include "support/TextFunctions.h"
#include "support/ThrowText.h"

#include <climits>

namespace bn {

namespace {

constexpr const char* kCopyOverflow = "{E8560542-675A-11d2-A71B-B23820524153}";

// The codec takes int counts, as the system calls did; larger counts cannot be converted.
int codecCount(uint32_t count, const char* failure)
{
    // Without this check a count of 4294967295 would become -1, which the codec calls here use for
    // zero-terminated text.
    if (count > INT_MAX)
        ThrowText(failure);
    return static_cast<int>(count);
}

int capacityFor(int64_t units)
{
    // The caller adds 1 in 64 bits, so a measure of INT_MAX does not overflow and is capped here.
    return units > INT_MAX ? INT_MAX : static_cast<int>(units);
}

} // namespace

template <>
CsConv<char>::CsConv(const char16_t* text)
{
    // With -1 the terminator is converted and counted too: "abc" measures 4 and m_length becomes
    // 3. An empty text therefore measures 1, which leaves 0 to mean failure.
    const int n = WideToNarrow(text, -1, nullptr, 0);
    if (n == 0)
        ThrowText("{6643B18E-CF11-49D5-8662-BD272A9CF8F1}");
    ArrayPtr<char> buffer;
    buffer.Allocate(static_cast<std::size_t>(n));
    if (WideToNarrow(text, -1, buffer.Get(), n) == 0)
        ThrowText("{B78FF11B-BA8A-4988-8E67-C4B82147AA7C}");
    m_length = static_cast<uint32_t>(n - 1);
    m_lengthKnown = true;
    m_text = buffer.Detach();
    m_owns = true;
}

template <>
CsConv<char>::CsConv(const char16_t* text, uint32_t count)
{
    ArrayPtr<char> buffer;
    if (count == 0) {
        // The codec's 0 means failure, so an empty text is made by hand and m_length keeps its
        // initial 0.
        buffer.Allocate(1)[0] = 0;
    } else {
        const char* measureFailure = "{38ADDD36-482F-4A08-8585-C086C1569B9E}";
        const int units = codecCount(count, measureFailure);
        const int n = WideToNarrow(text, units, nullptr, 0);
        if (n == 0)
            ThrowText(measureFailure);
        // A counted conversion adds no terminator, so one more unit is allocated and set below.
        // The single wide unit U+00E9 measures 2 bytes, takes a buffer of 3 and gets its zero at
        // index 2.
        buffer.Allocate(std::size_t(n) + 1);
        if (WideToNarrow(text, units, buffer.Get(), n) == 0)
            ThrowText("{6AF05853-710A-4166-9E70-F3643D6D1ED1}");
        buffer.Get()[n] = 0;
        m_length = static_cast<uint32_t>(n);
    }
    m_lengthKnown = true;
    m_text = buffer.Detach();
    m_owns = true;
}

template <>
CsConv<char16_t>::CsConv(const char* text)
{
    const int n = NarrowToWide(text, -1, nullptr, 0);
    if (n == 0)
        ThrowText("{32E097E1-8E24-4104-868A-D16CEB7C7B6D}");
    ArrayPtr<char16_t> buffer;
    buffer.Allocate(std::size_t(n) + 1);
    // The measure already includes the terminator here; the additional unit is spare room and is
    // not counted in m_length.
    if (NarrowToWide(text, -1, buffer.Get(), capacityFor(int64_t(n) + 1)) == 0)
        ThrowText("{65EDAD98-9AEB-4430-9EE4-D87F20F8E451}");
    m_length = static_cast<uint32_t>(n - 1);
    m_lengthKnown = true;
    m_text = buffer.Detach();
    m_owns = true;
}

template <>
CsConv<char16_t>::CsConv(const char* text, uint32_t count)
{
    ArrayPtr<char16_t> buffer;
    if (count == 0) {
        buffer.Allocate(1)[0] = 0;
    } else {
        const char* measureFailure = "{8121E5E9-1F8D-4044-8686-8732124D725B}";
        const int units = codecCount(count, measureFailure);
        const int n = NarrowToWide(text, units, nullptr, 0);
        if (n == 0)
            ThrowText(measureFailure);
        buffer.Allocate(std::size_t(n) + 1);
        if (NarrowToWide(text, units, buffer.Get(), capacityFor(int64_t(n) + 1)) == 0)
            ThrowText("{1693D26A-1337-4C85-A594-B575404C819B}");
        buffer.Get()[n] = 0;
        m_length = static_cast<uint32_t>(n);
    }
    m_lengthKnown = true;
    m_text = buffer.Detach();
    m_owns = true;
}

template <class C>
CsConv<C>::~CsConv()
{
    if (m_owns)
        delete[] m_text;
}

template <class C>
uint32_t CsConv<C>::GetLength() const
{
    if (!m_lengthKnown) {
        if constexpr (std::is_same_v<C, char>)
            m_length = slen(m_text);
        else
            m_length = wlen(m_text);
        m_lengthKnown = true;
    }
    return m_length;
}

template <class C>
uint32_t CsConv<C>::CopyTo(C* buffer, uint32_t capacity) const
{
    const uint32_t length = GetLength();
    if (length > capacity)
        ThrowText(kCopyOverflow);
    // The length was checked before the first write, so an overlong text leaves the buffer
    // untouched.
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = m_text[i];
    return length;
}

template <class C>
uint32_t CsConv<C>::CopyToZ(C* buffer, uint32_t capacity) const
{
    // A capacity of 0 has no room even for the terminator.
    if (capacity == 0)
        ThrowText(kCopyOverflow);
    // Holding back one unit leaves room for the zero: with capacity 4, "abc" fits and its zero
    // goes to index 3, while "abcd" throws. The check above keeps this subtraction from wrapping.
    const uint32_t length = CopyTo(buffer, capacity - 1);
    buffer[length] = 0;
    return length;
}

// The member bodies are in this source file, so both forms are instantiated here for the other
// files to link against.
template class CsConv<char>;
template class CsConv<char16_t>;

} // namespace bn
