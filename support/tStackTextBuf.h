#pragma once
// The narrow text buffer, made on the caller's stack. It owns a copy of its text and counts
// no references: interface pointers handed out do not keep it alive.
#include "support/ArrayPtr.h"
#include "support/UnkImpl.h"
#include "support/iFillTextBuf.h"

namespace bn {

template <class C>
class tStackTextBuf;

template <>
class tStackTextBuf<char>
    : public iTwoInterfaceUnkImpl<iFillTextBufWithDefault<char>, iFillTextBuf<char>, iFillTextBufWithDefault<char>> {
public:
    // Holds a copy of the starting text (null is taken as "").
    explicit tStackTextBuf(const char* text);
    tStackTextBuf(const tStackTextBuf&) = delete;
    tStackTextBuf& operator=(const tStackTextBuf&) = delete;

    void SetText(const char* text) override;
    void SetText(const char* text, uint32_t length) override;
    const char* GetText() override { return GetStoredText(); }

    // The same answers for callers that hold the object itself.
    const char* GetStoredText() const;
    uint32_t GetLength() const { return m_Length; }

private:
    ArrayPtr<char> m_Text;
    uint32_t m_Length = 0;
};

} // namespace bn
