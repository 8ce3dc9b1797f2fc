/*
 * Tests the access check that tells an administrator from an ordinary user, together with thread
 * tokens and forced failures. AdministratorsOnly builds a descriptor whose list admits one group,
 * a token is opened for the process, and check puts the two together. setAdministratorOverride
 * decides which kind of user the token stands for, and injectSecurityFailure makes a chosen call
 * fail. Both settings are shared state, which the fixture resets after each test.
 */
#include "platform/win32/Security.h"
#include "platform/win32/LastError.h"

#include "tests/fixtures/IsolatedTest.h"

using namespace win32;

namespace {

class SecurityTest : public quorvane::test::IsolatedTest {
protected:
    // Runs even when an ASSERT ends the test early, so neither the override nor a pending failure
    // reaches the next test.
    ~SecurityTest() override
    {
        setAdministratorOverride(std::nullopt);
        clearSecurityFailures();
    }

    // A descriptor that allows only the Administrators group to read and write.
    struct AdministratorsOnly {
        // Leaves owner and group unset; a test that wants the check to succeed must add them
        // first.
        AdministratorsOnly()
        {
            EXPECT_TRUE(AllocateAndInitializeSid(&SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                                 DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &sid));
            // A SID takes 8 bytes plus 4 for each sub-authority, so two of them make 16.
            EXPECT_EQ(GetLengthSid(sid), 16u);
            descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
            // Exactly one entry fits: 8 bytes for the list header, 8 for the entry's own header
            // and mask, and 16 for the SID, 32 in all. A later test relies on a second entry not
            // fitting.
            acl = LocalAlloc(LPTR, GetLengthSid(sid) + 16);
            EXPECT_TRUE(InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION));
            EXPECT_TRUE(InitializeAcl(acl, GetLengthSid(sid) + 16, ACL_REVISION));
            // The mask 3 is read (1) plus write (2), as mapped in check.
            EXPECT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, 3, sid));
            EXPECT_TRUE(SetSecurityDescriptorDacl(descriptor, TRUE_, acl, FALSE_));
        }
        ~AdministratorsOnly()
        {
            LocalFree(acl);
            LocalFree(descriptor);
            FreeSid(sid);
        }
        PSID sid = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        PACL acl = nullptr;
    };

    // The return value says whether the check could be carried out; the verdict is in status.
    // Tests must look at both.
    static BOOL check(PSECURITY_DESCRIPTOR descriptor, HANDLE token, BOOL* status)
    {
        // Generic read maps to 1, write to 2, execute to nothing and all to 3. The check asks for
        // 1.
        const GENERIC_MAPPING mapping{1, 2, 0, 3};
        unsigned char privileges[20];
        DWORD length = sizeof privileges;
        DWORD granted = 0;
        return AccessCheck(descriptor, token, 1, &mapping, privileges, &length, &granted, status);
    }
};

TEST_F(SecurityTest, OnlyAnAdministratorsTokenIsGrantedAccess)
{
    AdministratorsOnly only;
    SetSecurityDescriptorOwner(only.descriptor, only.sid, FALSE_);
    SetSecurityDescriptorGroup(only.descriptor, only.sid, FALSE_);
    ASSERT_TRUE(IsValidSecurityDescriptor(only.descriptor));
    for (const bool administrator : {true, false}) {
        // Set before the token is opened, so that the token reflects this round's kind of user.
        setAdministratorOverride(administrator);
        HANDLE token{};
        ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
        // Neither TRUE_ nor FALSE_, so the comparison below fails if the call leaves status
        // unwritten.
        BOOL status = -1;
        EXPECT_TRUE(check(only.descriptor, token, &status));
        EXPECT_EQ(status, administrator ? TRUE_ : FALSE_);
        EXPECT_TRUE(CloseHandle(token));
        EXPECT_FALSE(CloseHandle(token));
    }
}

TEST_F(SecurityTest, TheThreadHasATokenOnlyWhileItImpersonates)
{
    HANDLE token{};
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE_, &token));
    EXPECT_EQ(GetLastError(), ERROR_NO_TOKEN);
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE_, &token));
    CloseHandle(token);
    RevertToSelf();
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE_, &token));
}

TEST_F(SecurityTest, BrokenDescriptorsAndInjectedFailuresAreRefused)
{
    AdministratorsOnly only;
    HANDLE token{};
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BOOL status = 0;
    // No owner and group: the check refuses the descriptor.
    EXPECT_FALSE(check(only.descriptor, token, &status));
    EXPECT_EQ(GetLastError(), 1338u);
    // The ACL has room for one entry only.
    EXPECT_FALSE(AddAccessAllowedAce(only.acl, ACL_REVISION, 1, only.sid));
    EXPECT_EQ(GetLastError(), 1344u);

    // The 2 picks the second LocalAlloc from here on: the first works, the second fails with the
    // given code, the third works again. It must come after AdministratorsOnly is built, whose
    // constructor calls LocalAlloc twice itself.
    injectSecurityFailure(SecurityCall::LocalAlloc, error::NOT_ENOUGH_MEMORY, 2);
    void* first = LocalAlloc(LPTR, 8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(LocalAlloc(LPTR, 8), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(error::NOT_ENOUGH_MEMORY));
    void* third = LocalAlloc(LPTR, 8);
    EXPECT_NE(third, nullptr);
    LocalFree(first);
    LocalFree(third);
    CloseHandle(token);
}

} // namespace
