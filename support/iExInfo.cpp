/*
 * Defines the two interface ids and the fallback bodies: the Ex forms ignore their integer and
 * call the plain virtual forms, so implementing those serves both, and describing does nothing
 * until overridden.
 */
#include "support/iExInfo.h"

namespace bn {

BN_DEFINE_IID(iExInfo, "0EF65E52-AAD8-11d2-A834-549820524153")
BN_DEFINE_IID(iAdvExInfo, "0EF65E53-AAD8-11d2-A834-549820524153")

HRESULT iExInfo::CreateCOMErrorInfoEx(win32::IErrorInfo** out, int32_t)
{
    return CreateCOMErrorInfo(out);
}

HRESULT iExInfo::SetCOMErrorInfoEx(int32_t)
{
    return SetCOMErrorInfo();
}

void iAdvExInfo::BuildDescription(iErrorDescBuilder*)
{
}

} // namespace bn
