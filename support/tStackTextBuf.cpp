/*
 * Keeps an owned, terminated copy of a text, with the constructor and both setters meeting in the
 * SetText that takes a length.
 */
#include "support/tStackTextBuf.h"

#include "support/TextFunctions.h"

namespace bn {

template <>
BN_DEFINE_IID(iFillTextBuf<char>, "8FF58460-5859-11d2-BA44-121A64000000")
template <>
BN_DEFINE_IID(iFillTextBufWithDefault<char>, "77BFFD62-58A9-11d2-8202-80C320524153")

tStackTextBuf<char>::tStackTextBuf(const char* text)
{
    SetText(text);
}

void tStackTextBuf<char>::SetText(const char* text)
{
    SetText(text, text ? slen(text) : 0);
}

void tStackTextBuf<char>::SetText(const char* text, uint32_t length)
{
    // Filled completely before it replaces the held text, so a failed allocation leaves the old
    // text and length in place, and the source may lie within the held text.
    ArrayPtr<char> copy;
    char* to = copy.Allocate(std::size_t(length) + 1);
    if (length)
        scopy(to, text, length);
    to[length] = 0;
    m_Text.TakeFrom(copy);
    m_Length = length;
}

const char* tStackTextBuf<char>::GetStoredText() const
{
    return m_Text ? m_Text.Get() : "";
}

} // namespace bn
