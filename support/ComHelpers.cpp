/*
 * Sends two COM calls through ChkCOM, so a failed HRESULT leaves as an exception.
 */
#include "support/ComHelpers.h"

#include "platform/win32/ClassTable.h"
#include "support/ChkHelpers.h"
#include "support/CsConv.h"

namespace bn {

GUID IIDFromNarrowString(GUID& iid, const char* text)
{
    // The system parser takes wide text, so a text that cannot be converted throws from CsConv
    // before it runs.
    CsConv<char16_t> wide(text);
    ChkCOM(win32::IIDFromString(wide.Get(), &iid), "Invalid GUID Id (Narrow)");
    return iid;
}

IUnknown* CoCreateInstanceX(const GUID& clsid, const IID& iid)
{
    void* object = nullptr;
    ChkCOM(win32::CoCreateInstance(clsid, nullptr, win32::CLSCTX_INPROC_SERVER, iid, &object),
           "CoCreateInstanceX Failed");
    // Every COM interface begins with the IUnknown slots.
    return static_cast<IUnknown*>(object);
}

} // namespace bn
