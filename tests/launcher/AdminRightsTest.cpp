/*
 * Makes the security calls behind CheckAdminAccess fail one at a time and compares the text thrown
 * for each, then checks how HasAdminRights answers by platform. The tests steer the win32 layer
 * through settings that live outside the fixture: injected failures, an administrator override and
 * an OS version. Each test changes them freely, and the fixture's destructor puts them back.
 */
#include "launcher/AdminRights.h"

#include "platform/win32/Security.h"
#include "platform/win32/SystemInfo.h"

#include "tests/fixtures/IsolatedTest.h"

#include <gtest/gtest.h>

namespace {

using namespace win32;

class AdminRightsTest : public quorvane::test::IsolatedTest {
protected:
    // Runs even when an assertion ends the test early, so no override, injected failure or OS
    // version reaches the next test.
    ~AdminRightsTest() override
    {
        setAdministratorOverride(std::nullopt);
        clearSecurityFailures();
        setOsVersion(OsVersion{});
    }

    // Turns the thrown const char* into a std::string, so that EXPECT_EQ compares characters and
    // not pointers. An exception of another type passes through and fails the test.
    static std::string thrownText()
    {
        try {
            CheckAdminAccess();
        } catch (const char* text) {
            return text;
        }
        return "nothing thrown";
    }
};

TEST_F(AdminRightsTest, EachFailingStepThrowsItsOwnText)
{
    struct Case {
        SecurityCall call;
        DWORD error;
        // Which call of that function fails, counted from 1: LocalAlloc is listed with 1 and with
        // 2, and each has its own text.
        int nth;
        const char* text;
    };
    const Case cases[] = {
        {SecurityCall::OpenThreadToken, 5, 1,
         "{19251EED-911C-4A21-B16B-EFAAFA373FB3} Error other than no token opening thread token."},
        {SecurityCall::AllocateAndInitializeSid, 8, 1,
         "{ED58C0FF-508D-4B13-B17A-9AD823A102FF} Unable to allocate and initialise SID"},
        {SecurityCall::LocalAlloc, 8, 1, "{75B7461E-F27C-4020-856D-F3C85EA08201} LocalAlloc failure"},
        {SecurityCall::InitializeSecurityDescriptor, 87, 1,
         "{F894E432-BD77-47CE-9104-C5B995DA1A82} Unable to intialise security descriptor"},
        {SecurityCall::LocalAlloc, 8, 2, "{1F5D5B6B-CB1A-4418-9255-B57FAF9406C5} LocalAlloc failure"},
        {SecurityCall::InitializeAcl, 87, 1, "{DCD74B73-4349-47EE-B1B0-F5E58742441D} InitialiseAcl failure"},
        {SecurityCall::AddAccessAllowedAce, 87, 1, "{16476A1C-C404-4E8C-B1C5-9BB6FBCE875F}"},
        {SecurityCall::SetSecurityDescriptorDacl, 87, 1, "{D6398175-70BD-419C-B9BD-937B02C75B95}"},
        {SecurityCall::IsValidSecurityDescriptor, 1338, 1, "{26C1810E-9AEE-432B-8D06-DFB15E55F6F4}"},
        {SecurityCall::AccessCheck, 5, 1, "{D8A7CFA1-E387-417C-ADC2-CF7D3734A1BE} Access Check Failed"},
    };
    for (const Case& c : cases) {
        injectSecurityFailure(c.call, c.error, c.nth);
        EXPECT_EQ(thrownText(), c.text);
        // The impersonation ended on the way out.
        HANDLE token{};
        EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE_, &token));
        clearSecurityFailures();
    }

    // Without a thread token the process's token is used; when that fails too, its own text.
    injectSecurityFailure(SecurityCall::OpenThreadToken, ERROR_NO_TOKEN);
    // The override decides the answer once the process token has been opened.
    setAdministratorOverride(true);
    EXPECT_TRUE(CheckAdminAccess());
    injectSecurityFailure(SecurityCall::OpenThreadToken, ERROR_NO_TOKEN);
    injectSecurityFailure(SecurityCall::OpenProcessToken, 5);
    EXPECT_EQ(thrownText(), "{51C6557A-9800-4E6C-87C2-980D3686178F} Unable to open process token.");
}

TEST_F(AdminRightsTest, TheNtFamilyChecksTheTokenAndOtherPlatformsTrustEveryone)
{
    setAdministratorOverride(true);
    EXPECT_TRUE(HasAdminRights());
    setAdministratorOverride(false);
    EXPECT_FALSE(HasAdminRights());

    // The override still says "not an administrator", so the true expected below can come only
    // from the platform check.
    OsVersion nineties;
    nineties.major = 4;
    nineties.minor = 10;
    nineties.platformId = VER_PLATFORM_WIN32_WINDOWS;
    setOsVersion(nineties);
    EXPECT_TRUE(HasAdminRights());

    OsVersion failing;
    // Makes the version query itself fail, which must be reported by a throw and not by an answer
    // of true or false.
    failing.narrowFailure = 87;
    setOsVersion(failing);
    try {
        HasAdminRights();
        ADD_FAILURE() << "nothing thrown";
    } catch (const char* text) {
        EXPECT_STREQ(text, "{6E0B1FA6-FD1F-45D7-996B-F860EA74C2E5} Unable to get Windows VersionInfo");
    }
}

} // namespace
