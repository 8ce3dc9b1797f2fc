/*
 * Decides whether the caller counts as an administrator by having Windows check an access right
 * against a descriptor made for the purpose. HasAdminRights settles the platform and leaves the NT
 * family to CheckAdminAccess, which gets a token, builds the descriptor and runs AccessCheck on
 * the two. What is taken on the way sits in one holder object, so a throw at a later step still
 * releases it.
 */
#include "launcher/AdminRights.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Security.h"
#include "platform/win32/SystemInfo.h"

namespace {

// Everything CheckAdminAccess took, given back on every way out.
class AccessCheckResources {
public:
    // A throw can leave the later members unset, hence the tests. The descriptor stores pointers
    // to the ACL and the SID, so all three must live until the check is done.
    ~AccessCheckResources()
    {
        // Ends the impersonation begun in CheckAdminAccess, which would otherwise stay on the
        // thread.
        win32::RevertToSelf();
        if (acl)
            win32::LocalFree(acl);
        if (descriptor)
            win32::LocalFree(descriptor);
        if (administrators)
            win32::FreeSid(administrators);
        if (tokenOpened)
            win32::CloseHandle(token);
    }

    win32::HANDLE token{};
    bool tokenOpened = false;
    win32::PSID administrators = nullptr;
    win32::PSECURITY_DESCRIPTOR descriptor = nullptr;
    win32::PACL acl = nullptr;
};

} // namespace

bool HasAdminRights()
{
    win32::OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!win32::GetVersionExA(&version))
        throw "{6E0B1FA6-FD1F-45D7-996B-F860EA74C2E5} Unable to get Windows VersionInfo";
    return version.dwPlatformId == win32::VER_PLATFORM_WIN32_NT ? CheckAdminAccess() : true;
}

bool CheckAdminAccess()
{
    constexpr win32::DWORD kAccessRead = 1;
    constexpr win32::DWORD kAccessWrite = 2;
    AccessCheckResources held;
    // AccessCheck accepts only an impersonation token, so the thread first takes on one made from
    // its own process; OpenThreadToken then finds it.
    win32::ImpersonateSelf(win32::SecurityImpersonation);
    if (win32::OpenThreadToken(win32::GetCurrentThread(), win32::TOKEN_QUERY, win32::FALSE_, &held.token)) {
        held.tokenOpened = true;
    } else {
        if (win32::GetLastError() != win32::ERROR_NO_TOKEN)
            throw "{19251EED-911C-4A21-B16B-EFAAFA373FB3} Error other than no token opening thread token.";
        if (!win32::OpenProcessToken(win32::GetCurrentProcess(), win32::TOKEN_QUERY, &held.token))
            throw "{51C6557A-9800-4E6C-87C2-980D3686178F} Unable to open process token.";
        held.tokenOpened = true;
    }
    if (!win32::AllocateAndInitializeSid(&win32::SECURITY_NT_AUTHORITY, 2, win32::SECURITY_BUILTIN_DOMAIN_RID,
                                         win32::DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &held.administrators))
        throw "{ED58C0FF-508D-4B13-B17A-9AD823A102FF} Unable to allocate and initialise SID";
    held.descriptor = win32::LocalAlloc(win32::LPTR, win32::SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!held.descriptor)
        throw "{75B7461E-F27C-4020-856D-F3C85EA08201} LocalAlloc failure";
    if (!win32::InitializeSecurityDescriptor(held.descriptor, win32::SECURITY_DESCRIPTOR_REVISION))
        throw "{F894E432-BD77-47CE-9104-C5B995DA1A82} Unable to intialise security descriptor";
    // The ACL header (8) and one access-allowed entry (12), less the entry's first SID word.
    const win32::DWORD aclLength = win32::GetLengthSid(held.administrators) + 16;
    // The Administrators SID has two subauthorities and takes 8 + 2 * 4 = 16 bytes, so aclLength
    // is 32.
    held.acl = win32::LocalAlloc(win32::LPTR, aclLength);
    if (!held.acl)
        throw "{1F5D5B6B-CB1A-4418-9255-B57FAF9406C5} LocalAlloc failure";
    if (!win32::InitializeAcl(held.acl, aclLength, win32::ACL_REVISION))
        throw "{DCD74B73-4349-47EE-B1B0-F5E58742441D} InitialiseAcl failure";
    if (!win32::AddAccessAllowedAce(held.acl, win32::ACL_REVISION, kAccessRead | kAccessWrite, held.administrators))
        throw "{16476A1C-C404-4E8C-B1C5-9BB6FBCE875F}";
    if (!win32::SetSecurityDescriptorDacl(held.descriptor, win32::TRUE_, held.acl, win32::FALSE_))
        throw "{D6398175-70BD-419C-B9BD-937B02C75B95}";
    // AccessCheck rejects a descriptor without an owner and a group, so both are set, here to the
    // same SID.
    win32::SetSecurityDescriptorGroup(held.descriptor, held.administrators, win32::FALSE_);
    win32::SetSecurityDescriptorOwner(held.descriptor, held.administrators, win32::FALSE_);
    if (!win32::IsValidSecurityDescriptor(held.descriptor))
        throw "{26C1810E-9AEE-432B-8D06-DFB15E55F6F4}";

    // Generic read maps to 1, write to 2, execute to nothing and all to 3, the same bits the ACL
    // entry grants.
    const win32::GENERIC_MAPPING mapping{kAccessRead, kAccessWrite, 0, kAccessRead | kAccessWrite};
    unsigned char privileges[20] = {};
    win32::DWORD privilegesLength = sizeof privileges;
    win32::DWORD granted = 0;
    win32::BOOL status = win32::FALSE_;
    if (!win32::AccessCheck(held.descriptor, held.token, kAccessRead, &mapping, privileges, &privilegesLength, &granted,
                            &status))
        throw "{D8A7CFA1-E387-417C-ADC2-CF7D3734A1BE} Access Check Failed";
    // A refusal is not a failure: AccessCheck succeeds with a false status, and the caller gets
    // false instead of a throw.
    return status != win32::FALSE_;
}
