/*
 * Checks what a thrown error carries and how the checking helpers turn failed calls into one. The
 * first tests build bnBaseException and its relatives directly and look at the text, the recorded
 * site and the reference count of the error information that copies share. The later ones hand
 * success and failure values to the Chk helpers, the GUID reader and CoCreateInstanceX. There a
 * success value must come back unchanged, and a failure must arrive as the expected exception type
 * with the right text and code. The helper caught() runs such a failing call and hands back a copy
 * of its exception for inspection.
 */
#include "TestObjects.h"

#include "platform/win32/ClassTable.h"
#include "platform/win32/LastError.h"
#include "support/ChkHelpers.h"
#include "support/ComHelpers.h"
#include "support/tBasicExInfo.h"

#include <gtest/gtest.h>

#include <string>

using namespace bn;
using bn::test::refCount;

namespace {

// The two literals join into one string, and the double space after the first sentence is part of
// the expected text.
constexpr const char* kNoInformation =
    "(m)what(): The error handling information mechanism has been unable to operate.  "
    "An error has occurred but details are therefore not available";

// Runs the call and answers the exception it throws, caught by its exact type.
template <class E, class F>
E caught(F&& call)
{
    // An exception of an unrelated type is not caught here; it passes on to gtest, which fails the
    // test.
    try {
        call();
    } catch (const E& e) {
        // The copy shares the error information of the thrown object, so the caller can still read
        // it after the handler ends.
        return e;
    }
    // ADD_FAILURE records the failure and goes on, so a value of type E must still be returned. An
    // ASSERT macro could not stand here, since it returns void.
    ADD_FAILURE() << "nothing of the expected type was thrown";
    return E(nullptr, tErrorCode());
}

TEST(Exceptions, CatchingByTheStandardExceptionGivesTheText)
{
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the list could not be deduced.
    const auto throwers = {
        +[] { throw bnSimpleError("simple", tErrorCode()); },
        +[] { throw bnCOMError("com", tErrorCode::FromHResult(win32::E_FAIL)); },
        +[] { throw bnWin32Error("win32", tErrorCode::FromWin32(5)); },
    };
    const char* texts[] = {"simple", "com", "win32"};
    int i = 0;
    for (auto thrower : throwers) {
        try {
            thrower();
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), texts[i]);
        }
        ++i;
    }
}

TEST(Exceptions, CopiesShareTheErrorInformationUntilTheLastGoes)
{
    // The objects live on the heap so that the test decides the order in which they go. The
    // original goes first, and the information must outlive it.
    auto* original = new bnCOMError("shared", tErrorCode::FromHResult(win32::E_FAIL));
    // GetExInfo adds no reference for the caller: the count is still 1 with this pointer in hand,
    // so it must not be released here.
    iExInfo* info = original->GetExInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(refCount(info), 1u);
    auto* copy = new bnCOMError(*original);
    EXPECT_EQ(copy->GetExInfo(), info);
    EXPECT_EQ(refCount(info), 2u);
    // Starts without error information, so the assignment drops nothing and just adds a reference,
    // taking the count from 2 to 3.
    bnBaseException assigned;
    assigned = *copy;
    EXPECT_EQ(refCount(info), 3u);
    delete original;
    EXPECT_STREQ(copy->what(), "shared");
    delete copy;
    // Two of the three holders are gone, 3 - 2 = 1, and the assigned object alone keeps the text
    // alive.
    EXPECT_EQ(refCount(info), 1u);
    EXPECT_STREQ(assigned.what(), "shared");
}

TEST(Exceptions, WithoutErrorInformationWhatGivesTheFixedText)
{
    bnBaseException bare;
    EXPECT_STREQ(bare.what(), kNoInformation);
    bnBaseException copy(bare);
    EXPECT_STREQ(copy.what(), kNoInformation);
    EXPECT_EQ(copy.GetExInfo(), nullptr);

    // A null text still creates error information, so the answer comes from that object and
    // differs from the fixed text of a bare exception.
    bnSimpleError noText(nullptr, tErrorCode());
    EXPECT_STREQ(noText.what(), "No Reason (NULL Why()) Available (tBasicExInfo)");
}

TEST(Exceptions, SiteFormRecordsTheSite)
{
    const GUID site = {0x4AE5B8F1, 0x1F4A, 0x11D3, {0xB3, 0x25, 0x00, 0x50, 0x04, 0x0E, 0x25, 0x5A}};
    bnSimpleError e("token failed", &site, tErrorCode());
    auto* info = static_cast<tBasicExInfo*>(e.GetExInfo());
    EXPECT_EQ(info->GetSite(), site);
    EXPECT_STREQ(e.what(), "token failed");
}

TEST(ChkCOM, PassesSuccessCodesAndThrowsFailures)
{
    // S_FALSE is a success code although it is not S_OK, and it comes back as it is, so callers
    // can still tell the two apart.
    EXPECT_EQ(ChkCOM(win32::S_FALSE), win32::S_FALSE);
    EXPECT_EQ(ChkCOM(win32::S_OK, "unused"), win32::S_OK);

    bnCOMError e = caught<bnCOMError>([] { ChkCOM(win32::E_FAIL); });
    // Without a text the message is empty, not the fixed text for missing error information.
    EXPECT_STREQ(e.what(), "");
    EXPECT_EQ(e.GetExInfo()->GetHResult(), win32::E_FAIL);

    bnCOMError named = caught<bnCOMError>([] { ChkCOM(win32::E_NOINTERFACE, "query failed"); });
    EXPECT_STREQ(named.what(), "query failed");
}

TEST(ChkWin, ThrowsWithTheLastErrorOfTheMomentOfTheCheck)
{
    // The argument's type picks the overload, hence the casts. A nonzero value is handed back as
    // given: 7 stays 7 and is not reduced to TRUE.
    EXPECT_EQ(ChkWin(win32::BOOL(7)), 7);
    EXPECT_EQ(ChkWin(win32::DWORD(9)), 9u);
    EXPECT_EQ(ChkWin(win32::DWORD(3), "count failed"), 3u);
    int handle = 0;
    EXPECT_EQ(ChkWin(&handle, "handle failed"), &handle);

    struct Case {
        void (*check)();
        const char* text;
    };
    const Case cases[] = {
        {[] { ChkWin(win32::BOOL(0)); }, "ChkWin (BOOL) Failed"},
        {[] { ChkWin(win32::DWORD(0)); }, "ChkWin (DWORD) Failed"},
        {[] { ChkWin(win32::DWORD(0), "count failed"); }, "count failed"},
        {[] { ChkWin(static_cast<void*>(nullptr), "handle failed"); }, "handle failed"},
    };
    // The code differs in each case (2, 3, 4, 5), so one left over from the case before cannot
    // pass for the right one.
    win32::DWORD lastError = 2;
    for (const Case& c : cases) {
        win32::SetLastError(lastError);
        bnWin32Error e = caught<bnWin32Error>(c.check);
        // Clearing the last error before the checks shows that the exception stored the code when
        // it was thrown and does not look it up later.
        win32::SetLastError(0);
        EXPECT_STREQ(e.what(), c.text);
        auto* info = static_cast<tBasicExInfo*>(e.GetExInfo());
        EXPECT_EQ(info->GetErrorCode().Code, lastError);
        EXPECT_TRUE(info->GetErrorCode().IsWin32Error);
        // A Win32 code is kept as such and not converted, so the HRESULT stays at its marker for
        // none.
        EXPECT_EQ(info->GetHResult(), stExInfo::kNoHResult);
        EXPECT_EQ(info->GetWCode(), lastError);
        ++lastError;
    }
}

TEST(ChkShell, ThrowsASimpleErrorCarryingTheHResult)
{
    EXPECT_EQ(ChkShell(win32::S_FALSE), win32::S_FALSE);
    bnSimpleError e = caught<bnSimpleError>([] { ChkShell(win32::E_INVALIDARG); });
    EXPECT_STREQ(e.what(), "ChkShell Failed (No Text)");
    EXPECT_EQ(e.GetExInfo()->GetHResult(), win32::E_INVALIDARG);
}

TEST(ChkReg, ThrowsOnAnyResultButSuccess)
{
    EXPECT_EQ(ChkReg(win32::error::SUCCESS, "Registry call failed"), 0);
    bnWin32Error e = caught<bnWin32Error>([] { ChkReg(win32::error::FILE_NOT_FOUND, "Registry call failed"); });
    EXPECT_STREQ(e.what(), "Registry call failed");
    EXPECT_EQ(e.GetExInfo()->GetWCode(), win32::error::FILE_NOT_FOUND);
    // The variant without a throw hands the failure code back, so its caller must look at the
    // result.
    EXPECT_EQ(ChkRegNoThrow(win32::error::ACCESS_DENIED, "Registry call failed"), win32::error::ACCESS_DENIED);
}

TEST(ComHelpers, IIDFromNarrowString)
{
    // The GUID is delivered twice, in the out parameter and as the return value, and both must
    // agree.
    GUID iid = win32::GUID_NULL;
    const GUID read = IIDFromNarrowString(iid, "{4AE5B8F1-1F4A-11d3-B325-0050040E255A}");
    EXPECT_EQ(read.Data1, 0x4AE5B8F1u);
    EXPECT_EQ(iid, read);

    bnCOMError e = caught<bnCOMError>([] {
        GUID out = win32::GUID_NULL;
        // The same digits without braces are refused, unlike in GuidFromText, which skips
        // punctuation.
        IIDFromNarrowString(out, "4AE5B8F1-1F4A-11d3-B325-0050040E255A");
    });
    EXPECT_STREQ(e.what(), "Invalid GUID Id (Narrow)");
    EXPECT_EQ(e.GetExInfo()->GetHResult(), win32::CO_E_IIDSTRING);
}

TEST(ComHelpers, CoCreateInstanceX)
{
    const GUID unregistered = {0x0BADC1A5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    bnCOMError e = caught<bnCOMError>([&] { CoCreateInstanceX(unregistered, win32::IID_IUnknown); });
    EXPECT_STREQ(e.what(), "CoCreateInstanceX Failed");
    EXPECT_EQ(e.GetExInfo()->GetHResult(), win32::REGDB_E_CLASSNOTREG);

    const GUID registered = {0x0BADC1A5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    // The local pointer gives up its reference when the factory returns, so the object lives on
    // through the one QueryInterface handed out.
    win32::RegisterInprocClass(registered, [](IUnknown*, const IID& iid, void** out) {
        ComPtr<win32::ICreateErrorInfo> made;
        const HRESULT hr = win32::CreateErrorInfo(made.OutAddr());
        return hr < 0 ? hr : made->QueryInterface(iid, out);
    });
    AltValidRetPtr<IUnknown> created(CoCreateInstanceX(registered, win32::IID_IUnknown));
    ValidRetPtr<IUnknown> object(created);
    // Both holders are alive here, and the count of 2 is one reference for each.
    EXPECT_EQ(refCount(object.Get()), 2u);
    win32::RevokeInprocClass(registered);
}

} // namespace
