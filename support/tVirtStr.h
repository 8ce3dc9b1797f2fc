#pragma once
// A counted heap string that copies the one form it was made from and converts to the other
// on first demand; what CreateVirtStr makes.
#include "support/ArrayPtr.h"
#include "support/UnkImpl.h"
#include "support/iVirtStr.h"

namespace bn {

class tVirtStr : public tOneInterfaceUnkImpl<iVirtStr, iVirtStr> {
public:
    // A null text makes a null string. Otherwise exactly `length` units are copied, embedded
    // zeros included; the forms without a length measure the text.
    explicit tVirtStr(const char* narrow);
    explicit tVirtStr(const char16_t* wide);
    tVirtStr(const char* narrow, uint32_t length);
    tVirtStr(const char16_t* wide, uint32_t length);
    ~tVirtStr() override;

    uint32_t GetLength() override { return m_Length; }
    uint32_t GetNarrowLength() override;
    uint32_t GetWideLength() override;
    bool IsEmpty() override { return m_Null || m_Empty; }
    bool IsNull() override { return m_Null; }
    int32_t GetImplCode() override { return 0; }
    const char* GetNarrow() override;
    const char16_t* GetWide() override;
    // Null while the form has not been made and the string is null or empty.
    const char* GetNarrowRaw() override;
    const char16_t* GetWideRaw() override;

private:
    void makeNarrow();
    void makeWide();

    ArrayPtr<char> m_Narrow;
    ArrayPtr<char16_t> m_Wide;
    uint32_t m_Length = 0;
    uint32_t m_NarrowLength = 0;
    uint32_t m_WideLength = 0;
    bool m_Null = false;
    bool m_Empty = false;
};

} // namespace bn
