/*
 * Each check passes a good result straight back, so a system call can be wrapped in place. The
 * zero checks go through ThrowLastWin32Error, which reads the thread's last error at that moment,
 * so nothing that may change it can run between the system call and its check. COM, shell and
 * registry results carry their own code.
 */
#include "support/ChkHelpers.h"

namespace bn {

HRESULT ChkCOM(HRESULT result, const char* text)
{
    if (result < 0)
        throw bnCOMError(text ? text : "", tErrorCode::FromHResult(result));
    return result;
}

void ThrowLastWin32Error(const char* failure)
{
    throw bnWin32Error(failure, tErrorCode::FromLastError());
}

BOOL ChkWin(BOOL result)
{
    if (result == 0)
        ThrowLastWin32Error("ChkWin (BOOL) Failed");
    return result;
}

DWORD ChkWin(DWORD result)
{
    if (result == 0)
        ThrowLastWin32Error("ChkWin (DWORD) Failed");
    return result;
}

DWORD ChkWin(DWORD count, const char* failure)
{
    if (count == 0)
        ThrowLastWin32Error(failure);
    return count;
}

HRESULT ChkShell(HRESULT result)
{
    if (result < 0)
        throw bnSimpleError("ChkShell Failed (No Text)", tErrorCode::FromHResult(result));
    return result;
}

LONG ChkReg(LONG result, const char* text)
{
    if (result != win32::error::SUCCESS)
        throw bnWin32Error(text, tErrorCode::FromWin32(static_cast<DWORD>(result)));
    return result;
}

LONG ChkRegNoThrow(LONG result, const char*)
{
    return result;
}

} // namespace bn
