/*
 * Presents a borrowed narrow text in narrow and wide form, converting and counting on demand and
 * remembering the results. The wide form is made only in makeWide, which GetWide and GetWideLength
 * call and which takes its buffer size from GetNarrowLength. The remembered values are written
 * without a lock.
 */
#include "support/tStackVirtStr.h"

#include "support/CsConv.h"
#include "support/TextFunctions.h"

namespace bn {

tStackVirtStr::tStackVirtStr(const char* text)
    : m_Narrow(text),
      m_Null(text == nullptr),
      m_Empty(text == nullptr || text[0] == 0)
{
    // The counters start at 0, which is right for an empty text in either form. For a null text
    // this also keeps slen from being called on a null pointer.
    if (m_Empty)
        m_LengthKnown = m_NarrowLengthKnown = m_WideLengthKnown = true;
}

tStackVirtStr::~tStackVirtStr()
{
    m_OwnedWide.Reset();
    m_OwnedNarrow.Reset();
}

uint32_t tStackVirtStr::GetNarrowLength()
{
    if (!m_NarrowLengthKnown) {
        m_NarrowLength = slen(m_Narrow);
        m_NarrowLengthKnown = true;
    }
    return m_NarrowLength;
}

uint32_t tStackVirtStr::GetWideLength()
{
    if (!m_WideLengthKnown) {
        // Counted on the converted text, because multi-byte characters can make the wide length
        // smaller than the narrow one.
        m_WideLength = wlen(makeWide());
        m_WideLengthKnown = true;
    }
    return m_WideLength;
}

uint32_t tStackVirtStr::GetLength()
{
    if (!m_LengthKnown) {
        m_Length = m_Wide ? wlen(m_Wide) : slen(m_Narrow);
        m_LengthKnown = true;
    }
    return m_Length;
}

const char* tStackVirtStr::GetNarrow()
{
    if (!m_Narrow)
        m_Narrow = EmptyNarrowText();
    return m_Narrow;
}

const char16_t* tStackVirtStr::GetWide()
{
    return makeWide();
}

const char16_t* tStackVirtStr::makeWide()
{
    if (m_Wide)
        return m_Wide;
    if (!m_Narrow) {
        m_Wide = EmptyWideText();
        return m_Wide;
    }
    const uint32_t length = GetNarrowLength();
    // Converted into a buffer of its own first, so a refused conversion leaves no wide form.
    ArrayPtr<char16_t> wide;
    wide.Allocate(std::size_t(length) + 1);
    CsConv<char16_t>(m_Narrow, length).CopyToZ(wide.Get(), length + 1);
    m_OwnedWide.TakeFrom(wide);
    m_Wide = m_OwnedWide.Get();
    return m_Wide;
}

} // namespace bn
