#pragma once
// COM error information: the error object a failing call leaves for its caller, and the
// one-per-thread slot that holds it. Strings are BSTRs over UTF-16 char16_t.
#include "platform/win32/ComTypes.h"

namespace win32 {

// A BSTR points at its first character; the length in bytes sits in the four bytes before
// it and a zero follows the text, so a BSTR also reads as a zero-terminated text.
using BSTR = char16_t*;

BSTR SysAllocString(const char16_t* text); // null text gives null
BSTR SysAllocStringLen(const char16_t* text, UINT length);
void SysFreeString(BSTR text); // null is allowed
UINT SysStringLen(BSTR text); // in UTF-16 units; 0 for null

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT SetGUID(const GUID& guid) = 0;
    virtual HRESULT SetSource(const char16_t* source) = 0;
    virtual HRESULT SetDescription(const char16_t* description) = 0;
    virtual HRESULT SetHelpFile(const char16_t* helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

template <>
struct InterfaceId<IErrorInfo> {
    static const IID& iid() { return IID_IErrorInfo; }
};
template <>
struct InterfaceId<ICreateErrorInfo> {
    static const IID& iid() { return IID_ICreateErrorInfo; }
};

// A new, empty error object; the caller owns the one reference written to *out.
HRESULT CreateErrorInfo(ICreateErrorInfo** out);

// Installs the thread's error information (null clears it); reserved must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);

// Hands the thread's error information over to the caller and clears the slot; S_FALSE and
// null when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out);

} // namespace win32
