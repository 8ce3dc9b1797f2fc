/*
 * Builds error code records from an HRESULT or a Win32 error, setting HasCode beside the kind flag
 * so that a stored code of 0 still differs from no code.
 */
#include "support/tErrorCode.h"

#include "platform/win32/LastError.h"

namespace bn {

tErrorCode tErrorCode::FromHResult(HRESULT hr)
{
    tErrorCode code;
    code.Code = static_cast<uint32_t>(hr);
    code.IsHResult = true;
    code.HasCode = true;
    return code;
}

tErrorCode tErrorCode::FromLastError()
{
    return FromWin32(win32::GetLastError());
}

tErrorCode tErrorCode::FromWin32(DWORD error)
{
    tErrorCode code;
    code.Code = error;
    code.HasCode = true;
    code.IsWin32Error = true;
    return code;
}

} // namespace bn
