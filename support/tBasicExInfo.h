#pragma once
// The library's error information object: the text, the error code record, an optional
// failure-site GUID and an optional earlier failure (the prior object). Immutable once made.
#include "support/ComPtr.h"
#include "support/iExInfo.h"
#include "support/tErrorCode.h"

namespace bn {

// Both faces on one object with one signed count.
class tBasicExInfoUnkImpl : public iExInfo, public iAdvExInfo {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    virtual ~tBasicExInfoUnkImpl() = default;

private:
    int32_t m_RefCount = 0;
};

class tBasicExInfo : public tBasicExInfoUnkImpl {
public:
    // A new object with the text (cloned; null for none), the code record and the prior
    // object, without a site. Never throws: any failure answers an empty pointer.
    static RetPtr<iExInfo> CreateCOMNull(iVirtStr* text, tErrorCode code, IUnknown* prior);
    // The same with the failure site recorded.
    static RetPtr<iExInfo> CreateCOM(iVirtStr* text, const GUID& site, tErrorCode code, IUnknown* prior);

    // The code when it is a failure HRESULT; otherwise kNoHResult.
    HRESULT GetHResult() override;
    // The low 16 bits of the code when there is one; otherwise kNoCode.
    uint16_t GetWCode() override;
    // A COM error object naming the library as its source.
    HRESULT CreateCOMErrorInfo(win32::IErrorInfo** out) override;
    // Installs that object as the thread's COM error information.
    HRESULT SetCOMErrorInfo() override;
    const char* what() override;
    const char16_t* wwhat() override;
    const char* nwhat() override;
    // Describes this failure, then the prior ones level by level; never throws.
    void BuildDescription(iErrorDescBuilder* builder) override;

    const tErrorCode& GetErrorCode() const { return m_ErrorCode; }
    const GUID& GetSite() const { return m_Site; }

private:
    tBasicExInfo(iVirtStr* text, const GUID& site, tErrorCode code, IUnknown* prior);

    tErrorCode m_ErrorCode;
    GUID m_Site;
    ComPtr<iVirtStr> m_Text;
    ComPtr<IUnknown> m_PriorObject;
};

} // namespace bn
