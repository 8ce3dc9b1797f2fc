/*
 * Copies both texts into buffers of its own, so the string does not depend on the pointers it was
 * made from.
 */
#include "support/tBothVirtStr.h"

#include "support/TextFunctions.h"

namespace bn {

tBothVirtStr::tBothVirtStr(const char* narrow, const char16_t* wide)
    : m_WideLength(wide ? wlen(wide) : 0),
      m_NarrowLength(narrow ? slen(narrow) : 0),
      m_Null(narrow == nullptr),
      m_Empty(m_NarrowLength == 0)
{
    // Allocated even for length 0, so the getters answer a terminated text, also for a null
    // string.
    char* n = m_Narrow.Allocate(std::size_t(m_NarrowLength) + 1);
    if (m_NarrowLength)
        scopy(n, narrow, m_NarrowLength);
    n[m_NarrowLength] = 0;
    char16_t* w = m_Wide.Allocate(std::size_t(m_WideLength) + 1);
    if (m_WideLength)
        wcopy(w, wide, m_WideLength);
    w[m_WideLength] = 0;
}

tBothVirtStr::~tBothVirtStr()
{
    m_Wide.Reset();
    m_Narrow.Reset();
}

} // namespace bn
