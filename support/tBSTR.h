#pragma once
// One BSTR for the length of a call: filled through its address, freed at the end.
#include "platform/win32/ErrorInfo.h"

namespace bn {

class tBSTR {
public:
    tBSTR() = default;
    ~tBSTR() { win32::SysFreeString(m_bstr); }
    tBSTR(const tBSTR&) = delete;
    tBSTR& operator=(const tBSTR&) = delete;

    // The address a function writes a new BSTR to; one held before is freed first.
    win32::BSTR* Out()
    {
        win32::SysFreeString(m_bstr);
        m_bstr = nullptr;
        return &m_bstr;
    }
    win32::BSTR Get() const { return m_bstr; }

private:
    win32::BSTR m_bstr = nullptr;
};

} // namespace bn
