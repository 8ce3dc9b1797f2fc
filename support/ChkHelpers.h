#pragma once
// Checks that turn the result of a failed system call into a typed exception. Each answers
// the value unchanged when it signals success; none logs, retries or translates codes.
#include "support/bnException.h"

namespace bn {

// A negative result throws bnCOMError with the text ("" when none) and the HRESULT. Success
// codes, S_FALSE included, pass.
HRESULT ChkCOM(HRESULT result, const char* text = nullptr);

// A zero result throws bnWin32Error with the thread's last error.
BOOL ChkWin(BOOL result); // "ChkWin (BOOL) Failed"
DWORD ChkWin(DWORD result); // "ChkWin (DWORD) Failed"
DWORD ChkWin(DWORD count, const char* failure); // a count of characters or bytes

[[noreturn]] void ThrowLastWin32Error(const char* failure);

// A null handle or pointer throws bnWin32Error with the thread's last error.
template <class P>
P* ChkWin(P* handle, const char* failure)
{
    if (!handle)
        ThrowLastWin32Error(failure);
    return handle;
}

// A negative shell result throws bnSimpleError "ChkShell Failed (No Text)" with the HRESULT.
HRESULT ChkShell(HRESULT result);

// A registry result other than ERROR_SUCCESS throws bnWin32Error with the text; the record
// holds the registry result, which is itself the Win32 error code.
LONG ChkReg(LONG result, const char* text);

// For closing and flushing keys: takes the same arguments and ignores both, so closing a key
// never throws.
LONG ChkRegNoThrow(LONG result, const char* text);

} // namespace bn
