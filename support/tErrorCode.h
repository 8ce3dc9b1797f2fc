#pragma once
// The error code record that travels with an exception into its error information.
#include "support/iUnknown.h"

namespace bn {

struct tErrorCode {
    uint32_t Code = 0; // an HRESULT or a Win32 error code; 0 without a code
    bool IsHResult = false;
    bool HasCode = false;
    bool IsWin32Error = false;

    // Cleared: a simple failure without a code.
    tErrorCode() = default;

    static tErrorCode FromHResult(HRESULT hr);
    // The calling thread's last error at this moment.
    static tErrorCode FromLastError();
    static tErrorCode FromWin32(DWORD error);
};

} // namespace bn
