#pragma once
// A counted heap string that holds copies of both forms; what Clone makes.
#include "support/ArrayPtr.h"
#include "support/UnkImpl.h"
#include "support/iVirtStr.h"

namespace bn {

class tBothVirtStr : public tOneInterfaceUnkImpl<iVirtStr, iVirtStr> {
public:
    // A null narrow text makes a null (and empty) string; a null wide text counts as empty.
    tBothVirtStr(const char* narrow, const char16_t* wide);
    ~tBothVirtStr() override;

    uint32_t GetLength() override { return m_NarrowLength; }
    uint32_t GetNarrowLength() override { return m_NarrowLength; }
    uint32_t GetWideLength() override { return m_WideLength; }
    bool IsEmpty() override { return m_Null || m_Empty; }
    bool IsNull() override { return m_Null; }
    int32_t GetImplCode() override { return 47; }
    const char* GetNarrow() override { return m_Narrow.Get(); }
    const char16_t* GetWide() override { return m_Wide.Get(); }

private:
    ArrayPtr<char> m_Narrow;
    ArrayPtr<char16_t> m_Wide;
    uint32_t m_WideLength;
    uint32_t m_NarrowLength;
    bool m_Null;
    bool m_Empty;
};

} // namespace bn
