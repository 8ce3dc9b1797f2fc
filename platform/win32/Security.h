#pragma once
// The security calls of an administrator check: tokens, SIDs, security descriptors with a
// discretionary ACL of access-allowed entries, and AccessCheck.
//
// Who is an administrator: the machine's Administrators group (S-1-5-32-544) holds user id 0
// and the owner of the machine's system folder (SystemInfo.h), the user who installed it. On
// the default machine, the user's own drive C, that owner is the user. A token holds the
// groups of the effective user of the process. Only access-allowed entries are read; the
// descriptor's owner and group are kept but not used by the check.
//
// Memory handed out here (SIDs, LocalAlloc blocks) is the caller's to free with FreeSid and
// LocalFree; token handles are closed with CloseHandle (Process.h).
#include "platform/win32/Process.h"

#include <cstddef>
#include <optional>

namespace win32 {

using PSID = void*;
using PACL = void*;
using PSECURITY_DESCRIPTOR = void*;
using HLOCAL = void*;

struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};
constexpr SID_IDENTIFIER_AUTHORITY SECURITY_NT_AUTHORITY{{0, 0, 0, 0, 0, 5}};
constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;

enum SECURITY_IMPERSONATION_LEVEL {
    SecurityAnonymous,
    SecurityIdentification,
    SecurityImpersonation,
    SecurityDelegation
};

constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD ERROR_NO_TOKEN = 1008;
constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD ACL_REVISION = 2;
constexpr UINT LPTR = 0x0040; // zeroed, fixed memory
// The size of an absolute security descriptor on a 64-bit system: revision, control and four
// pointers.
constexpr DWORD SECURITY_DESCRIPTOR_MIN_LENGTH = 40;

struct GENERIC_MAPPING {
    DWORD GenericRead;
    DWORD GenericWrite;
    DWORD GenericExecute;
    DWORD GenericAll;
};

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// The thread takes the process's own security context, which OpenThreadToken then finds;
// RevertToSelf ends it. Without it OpenThreadToken fails with ERROR_NO_TOKEN.
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
BOOL RevertToSelf();
BOOL OpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf, HANDLE* token);
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                              DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid);
PSID FreeSid(PSID sid);
DWORD GetLengthSid(PSID sid);
BOOL IsValidSid(PSID sid);

// LPTR (zeroed) or 0; null with ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Null when freed.
HLOCAL LocalFree(HLOCAL memory);

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision);
BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted);
BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted);
BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID group, BOOL defaulted);
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor);

// Grants what the descriptor's access-allowed entries give the token's groups; `accessStatus`
// tells whether every desired right (generic rights mapped) was granted. Fails (ERROR_INVALID_
// SECURITY_DESCR 1338) for a descriptor without owner and group, as the system's check does.
BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desiredAccess, const GENERIC_MAPPING* mapping,
                 void* privilegeSet, DWORD* privilegeSetLength, DWORD* grantedAccess, BOOL* accessStatus);

// Test seams, for the calling thread.
enum class SecurityCall {
    ImpersonateSelf,
    OpenThreadToken,
    OpenProcessToken,
    AllocateAndInitializeSid,
    LocalAlloc,
    InitializeSecurityDescriptor,
    InitializeAcl,
    AddAccessAllowedAce,
    SetSecurityDescriptorDacl,
    IsValidSecurityDescriptor,
    AccessCheck,
};
// The `nth` next call (1: the very next) of `call` fails with `error` (for
// IsValidSecurityDescriptor: answers FALSE).
void injectSecurityFailure(SecurityCall call, DWORD error, int nth = 1);
void clearSecurityFailures();
// Whether tokens made from now on hold the Administrators group; nothing: decided as above.
void setAdministratorOverride(std::optional<bool> administrator);

// Whether the process's effective user is in the Administrators group (decision above).
bool processUserIsAdministrator();

// Used by CloseHandle: closes a token handle; false when `handle` is none.
bool closeTokenHandle(HANDLE handle);

} // namespace win32
