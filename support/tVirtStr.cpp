/*
 * Keeps one string in up to two buffers, narrow and UTF-16, and fills the missing one from the
 * other when a getter first needs it. The constructors copy the given form; the getters call
 * makeNarrow or makeWide and keep the result for later calls. A getter may thus write to the
 * object, so threads sharing one must take turns.
 */
#include "support/tVirtStr.h"

#include "support/CsConv.h"
#include "support/TextFunctions.h"

namespace bn {

namespace {

template <class C>
void copyInto(ArrayPtr<C>& buffer, const C* text, uint32_t length)
{
    C* to = buffer.Allocate(std::size_t(length) + 1);
    for (uint32_t i = 0; i < length; ++i)
        to[i] = text[i];
    to[length] = 0;
}

} // namespace

// The null test keeps slen from reading a null pointer; the constructor with a length then marks
// the string as null.
tVirtStr::tVirtStr(const char* narrow) : tVirtStr(narrow, narrow ? slen(narrow) : 0)
{
}

tVirtStr::tVirtStr(const char16_t* wide) : tVirtStr(wide, wide ? wlen(wide) : 0)
{
}

tVirtStr::tVirtStr(const char* narrow, uint32_t length)
{
    if (!narrow) {
        m_Null = m_Empty = true;
        return;
    }
    m_Empty = length == 0;
    // m_Length stays the length of the form given, whatever is converted later: "é" passed as two
    // UTF-8 bytes has GetLength 2 but GetWideLength 1.
    m_Length = m_NarrowLength = length;
    copyInto(m_Narrow, narrow, length);
}

tVirtStr::tVirtStr(const char16_t* wide, uint32_t length)
{
    if (!wide) {
        m_Null = m_Empty = true;
        return;
    }
    m_Empty = length == 0;
    m_Length = m_WideLength = length;
    copyInto(m_Wide, wide, length);
}

tVirtStr::~tVirtStr()
{
    m_Wide.Reset();
    m_Narrow.Reset();
}

uint32_t tVirtStr::GetNarrowLength()
{
    if (!m_Narrow) {
        if (!m_Wide)
            return 0;
        makeNarrow();
    }
    return m_NarrowLength;
}

uint32_t tVirtStr::GetWideLength()
{
    if (!m_Wide) {
        if (!m_Narrow)
            return 0;
        makeWide();
    }
    return m_WideLength;
}

const char* tVirtStr::GetNarrow()
{
    const char* raw = GetNarrowRaw();
    return raw ? raw : EmptyNarrowText();
}

const char16_t* tVirtStr::GetWide()
{
    const char16_t* raw = GetWideRaw();
    return raw ? raw : EmptyWideText();
}

const char* tVirtStr::GetNarrowRaw()
{
    // The emptiness test also keeps makeNarrow away from a null string, which has no wide buffer
    // to read.
    if (!m_Narrow && !IsEmpty())
        makeNarrow();
    return m_Narrow.Get();
}

const char16_t* tVirtStr::GetWideRaw()
{
    if (!m_Wide && !IsEmpty())
        makeWide();
    return m_Wide.Get();
}

// UTF-8 needs at most three bytes per UTF-16 unit; four per unit and one for the
// terminator always suffice. The buffer becomes the string's only after the conversion
// succeeded, so a refused conversion can be asked again.
void tVirtStr::makeNarrow()
{
    const uint32_t wideLength = m_WideLength;
    const std::size_t capacity = std::size_t(wideLength) * 4 + 1;
    ArrayPtr<char> narrow;
    narrow.Allocate(capacity);
    CsConv<char>(m_Wide.Get(), wideLength)
        .CopyToZ(narrow.Get(), capacity > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(capacity));
    m_Narrow.TakeFrom(narrow);
    m_NarrowLength = slen(m_Narrow.Get());
}

void tVirtStr::makeWide()
{
    const uint32_t narrowLength = m_NarrowLength;
    ArrayPtr<char16_t> wide;
    // UTF-8 never takes fewer bytes than UTF-16 takes units: a four-byte character becomes two
    // units. One unit per byte plus the terminator is therefore enough.
    wide.Allocate(std::size_t(narrowLength) + 1);
    CsConv<char16_t>(m_Narrow.Get(), narrowLength).CopyToZ(wide.Get(), narrowLength + 1);
    m_Wide.TakeFrom(wide);
    m_WideLength = wlen(m_Wide.Get());
}

} // namespace bn
