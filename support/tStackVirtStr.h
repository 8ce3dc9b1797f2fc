#pragma once
// A string over a narrow text that the caller owns, built on the caller's stack for each
// text handed to a library function. It copies nothing at construction and counts no
// references; the wide form is made on first demand. The text must outlive the object.
#include "support/ArrayPtr.h"
#include "support/UnkImpl.h"
#include "support/iVirtStr.h"

namespace bn {

class tStackVirtStr : public iOneInterfaceUnkImpl<iVirtStr, iVirtStr> {
public:
    explicit tStackVirtStr(const char* text);
    ~tStackVirtStr();
    tStackVirtStr(const tStackVirtStr&) = delete;
    tStackVirtStr& operator=(const tStackVirtStr&) = delete;

    iVirtStr* AsVirtStr() { return this; }

    // Counted once, at the first call: the wide length when the wide form has been made by
    // then, otherwise the narrow length. So its units depend on what was asked first.
    uint32_t GetLength() override;
    uint32_t GetNarrowLength() override;
    uint32_t GetWideLength() override;
    bool IsEmpty() override { return m_Null || m_Empty; }
    bool IsNull() override { return m_Null; }
    int32_t GetImplCode() override { return 0; }
    const char* GetNarrow() override;
    const char16_t* GetWide() override;
    const char* GetNarrowRaw() override { return GetNarrow(); }
    const char16_t* GetWideRaw() override { return GetWide(); }

private:
    const char16_t* makeWide();

    const char* m_Narrow;
    const char16_t* m_Wide = nullptr;
    ArrayPtr<char> m_OwnedNarrow;
    ArrayPtr<char16_t> m_OwnedWide;
    bool m_Null;
    bool m_Empty;
    bool m_LengthKnown = false;
    bool m_NarrowLengthKnown = false;
    bool m_WideLengthKnown = false;
    uint32_t m_Length = 0;
    uint32_t m_NarrowLength = 0;
    uint32_t m_WideLength = 0;
};

} // namespace bn
