/*
 * Carries one failure as a counted object with two faces and can retell it in several ways: as
 * text, as an HRESULT or 16-bit code, as COM error information for the thread, or as a description
 * tree. The create functions clone the text and keep a reference to the prior object, which forms
 * a chain of failures. BuildDescription walks that chain, giving each earlier failure a child
 * builder.
 */
#include "support/tBasicExInfo.h"

#include "support/GuidFromText.h"
#include "support/tBSTR.h"

namespace bn {

namespace {

constexpr const char* kNoReason = "No Reason (NULL Why()) Available (tBasicExInfo)";
constexpr const char16_t* kNoReasonWide = u"No Reason (NULL Why()) Available (tBasicExInfo)";
constexpr const char16_t* kPublishedDescription = u"An error occurred in the Brannoc support library";
constexpr const char16_t* kPublishedSource = u"Brannoc";

const GUID& publishedGuid()
{
    static const GUID guid = [] {
        GUID parsed = win32::GUID_NULL;
        GuidFromText("{4AE5B8F1-1F4A-11d3-B325-0050040E255A}", parsed);
        return parsed;
    }();
    return guid;
}

} // namespace

HRESULT tBasicExInfoUnkImpl::QueryInterface(const IID& iid, void** object)
{
    if (!object)
        return win32::E_INVALIDARG;
    if (iid == win32::IID_IUnknown || iid == iExInfo::GetIID()) {
        // IUnknown is answered with this same face each time, since COM callers compare IUnknown
        // pointers to tell whether two interfaces belong to one object.
        iExInfo* face = this;
        *object = face;
        face->AddRef();
        return win32::S_OK;
    }
    if (iid == iAdvExInfo::GetIID()) {
        iAdvExInfo* face = this;
        *object = face;
        face->AddRef();
        return win32::S_OK;
    }
    *object = nullptr;
    return win32::E_NOINTERFACE;
}

ULONG tBasicExInfoUnkImpl::AddRef()
{
    return static_cast<ULONG>(++m_RefCount);
}

ULONG tBasicExInfoUnkImpl::Release()
{
    // The result is kept in a local because m_RefCount no longer exists after the delete.
    const int32_t left = --m_RefCount;
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

tBasicExInfo::tBasicExInfo(iVirtStr* text, const GUID& site, tErrorCode code, IUnknown* prior)
    : m_ErrorCode(code),
      m_Site(site),
      m_PriorObject(prior)
{
    if (text)
        m_Text = text->Clone();
}

RetPtr<iExInfo> tBasicExInfo::CreateCOMNull(iVirtStr* text, tErrorCode code, IUnknown* prior)
{
    return CreateCOM(text, win32::GUID_NULL, code, prior);
}

RetPtr<iExInfo> tBasicExInfo::CreateCOM(iVirtStr* text, const GUID& site, tErrorCode code, IUnknown* prior)
{
    // Covers the allocation as well as the cloning of the text, which can both throw.
    try {
        iExInfo* made = new tBasicExInfo(text, site, code, prior);
        return RetPtr<iExInfo>(made);
    } catch (...) {
        return RetPtr<iExInfo>();
    }
}

HRESULT tBasicExInfo::GetHResult()
{
    const auto code = static_cast<HRESULT>(m_ErrorCode.Code);
    // Failure HRESULTs are negative when read as signed: 0x80004005 is returned, while 5 gives
    // kNoHResult.
    return (m_ErrorCode.IsHResult && code < 0) ? code : kNoHResult;
}

uint16_t tBasicExInfo::GetWCode()
{
    // For example, 0x80070005 gives 5.
    return m_ErrorCode.HasCode ? static_cast<uint16_t>(m_ErrorCode.Code & 0xFFFF) : kNoCode;
}

HRESULT tBasicExInfo::CreateCOMErrorInfo(win32::IErrorInfo** out)
{
    if (!out)
        return win32::E_POINTER;
    ComPtr<win32::ICreateErrorInfo> create;
    if (win32::CreateErrorInfo(create.OutAddr()) < 0)
        return kCreateFailed;
    ComQIPtr<win32::IErrorInfo> info(create.Get());
    if (!info)
        return kCreateFailed;
    // COM callers see this fixed text; the object's own text is not passed on.
    create->SetDescription(kPublishedDescription);
    create->SetGUID(publishedGuid());
    create->SetSource(kPublishedSource);
    // This reference is the caller's; the local pointer gives up its own on return.
    info->AddRef();
    *out = info.Get();
    return win32::S_OK;
}

HRESULT tBasicExInfo::SetCOMErrorInfo()
{
    ComPtr<win32::IErrorInfo> info;
    if (CreateCOMErrorInfo(info.OutAddr()) < 0)
        return kPublishCreateFailed;
    if (win32::SetErrorInfo(0, info.Get()) < 0)
        return kPublishSetFailed;
    return win32::S_OK;
}

const char* tBasicExInfo::what()
{
    return m_Text ? m_Text->GetNarrow() : kNoReason;
}

const char16_t* tBasicExInfo::wwhat()
{
    return m_Text ? m_Text->GetWide() : kNoReasonWide;
}

const char* tBasicExInfo::nwhat()
{
    return what();
}

void tBasicExInfo::BuildDescription(iErrorDescBuilder* builder)
{
    if (!builder)
        return;
    try {
        if (m_Text)
            builder->SetText(m_Text.Get());
        // The child stands for the prior failure, one level below this one.
        AltComPtr<iErrorDescBuilder> child(builder->CreateChild());
        if (!child)
            return;
        if (ComQIPtr<iExInfo> prior(m_PriorObject.Get()); prior) {
            // An advanced prior object describes itself and its own prior ones into the child; a
            // plain one can only give its text.
            if (ComQIPtr<iAdvExInfo> advanced(m_PriorObject.Get()); advanced)
                advanced->BuildDescription(child.Get());
            else
                child->SetDescriptionText(prior->wwhat());
        } else if (ComQIPtr<win32::IErrorInfo> info(m_PriorObject.Get()); info) {
            tBSTR description;
            info->GetDescription(description.Out());
            child->SetDescriptionText(description.Get());
        }
    } catch (...) {
        // Describing a failure must not raise another.
    }
}

} // namespace bn
