#pragma once
// The library's typed exceptions. Each carries one error information object (text, code
// record, optional site and prior failure) and nothing else, so copies are cheap and report
// the same text. Handlers select on the type; none overrides what().
//
// Catchers of library calls expect three kinds of thrown thing: a bnBaseException (a
// std::exception), a bare narrow text (`const char*`, see ThrowText.h), or anything else.
#include "support/ComPtr.h"
#include "support/iExInfo.h"
#include "support/tErrorCode.h"

#include <exception>

namespace bn {

class bnBaseException : public std::exception {
public:
    bnBaseException() = default;
    // Shares the source's error information, asked for afresh through iExInfo.
    bnBaseException(const bnBaseException& other);
    bnBaseException& operator=(const bnBaseException& other);
    ~bnBaseException() override;

    // The error information's text; without error information a fixed text. The text stays
    // valid while any exception sharing the error information lives.
    const char* what() const noexcept override;

    // The error information, or null when it could not be made.
    iExInfo* GetExInfo() const { return m_ExInfo.Get(); }

protected:
    ComPtr<iExInfo> m_ExInfo;
};

class bnException : public bnBaseException {
public:
    // The text (null for none) is copied; construction never fails because of the error
    // information: without it the exception answers the fixed text.
    bnException(const char* text, tErrorCode code, IUnknown* prior = nullptr);
    // The same with the failure site recorded (null for none).
    bnException(const char* text, const GUID* site, tErrorCode code, IUnknown* prior = nullptr);
    bnException(const bnException& other) = default;
};

// A failure without a system code (the shell check's also carries its HRESULT).
class bnSimpleError : public bnException {
public:
    bnSimpleError(const char* text, tErrorCode code, IUnknown* prior = nullptr) : bnException(text, code, prior) { }
    bnSimpleError(const char* text, const GUID* site, tErrorCode code, IUnknown* prior = nullptr)
        : bnException(text, site, code, prior)
    {
    }
    bnSimpleError(const bnSimpleError& other) = default;
};

// A failed COM call; its record is in HRESULT form.
class bnCOMError : public bnException {
public:
    bnCOMError(const char* text, tErrorCode code, IUnknown* prior = nullptr) : bnException(text, code, prior) { }
    bnCOMError(const bnCOMError& other) = default;
};

// A failed Win32 call; its record is in Win32 form.
class bnWin32Error : public bnException {
public:
    bnWin32Error(const char* text, tErrorCode code, IUnknown* prior = nullptr) : bnException(text, code, prior) { }
    bnWin32Error(const bnWin32Error& other) = default;
};

} // namespace bn
