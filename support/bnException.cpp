/*
 * Builds the error information that an exception carries and reads its text back. The bnException
 * constructors go through makeExInfo, which copies the text, picks the factory by whether a site
 * was given and turns any failure into an empty result. what() asks that object for its text and
 * falls back to a constant.
 */
#include "support/bnException.h"

#include "support/CreateVirtStr.h"
#include "support/TextFunctions.h"
#include "support/tBasicExInfo.h"

namespace bn {

namespace {

// A literal needs no allocation, so it can still be answered when memory has run out.
constexpr const char* kNoErrorInformation =
    "(m)what(): The error handling information mechanism has been unable to operate.  "
    "An error has occurred but details are therefore not available";

RetPtr<iExInfo> makeExInfo(const char* text, const GUID* site, tErrorCode code, IUnknown* prior)
{
    try {
        // A null text goes on as null, since slen would read through it.
        if (!text)
            return site ? tBasicExInfo::CreateCOM(nullptr, *site, code, prior)
                        : tBasicExInfo::CreateCOMNull(nullptr, code, prior);
        ValidRetPtr<iVirtStr> copy = CreateVirtStr(text, slen(text));
        return site ? tBasicExInfo::CreateCOM(copy.Get(), *site, code, prior)
                    : tBasicExInfo::CreateCOMNull(copy.Get(), code, prior);
    } catch (...) {
        return RetPtr<iExInfo>();
    }
}

} // namespace

bnBaseException::bnBaseException(const bnBaseException& other)
    : std::exception(other),
      m_ExInfo(ComQIPtr<iExInfo>(other.m_ExInfo.Get()))
{
}

bnBaseException& bnBaseException::operator=(const bnBaseException& other)
{
    std::exception::operator=(other);
    m_ExInfo = ComQIPtr<iExInfo>(other.m_ExInfo.Get());
    return *this;
}

bnBaseException::~bnBaseException() = default;

const char* bnBaseException::what() const noexcept
{
    if (!m_ExInfo)
        return kNoErrorInformation;
    // what() is noexcept, so an exception leaving it would end the program.
    try {
        return m_ExInfo->what();
    } catch (...) {
        return kNoErrorInformation;
    }
}

bnException::bnException(const char* text, tErrorCode code, IUnknown* prior)
{
    RetPtr<iExInfo> made = makeExInfo(text, nullptr, code, prior);
    m_ExInfo = made.Get();
}

bnException::bnException(const char* text, const GUID* site, tErrorCode code, IUnknown* prior)
{
    RetPtr<iExInfo> made = makeExInfo(text, site, code, prior);
    m_ExInfo = made.Get();
}

} // namespace bn
