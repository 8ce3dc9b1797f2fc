/*
 * Answers whether a user is an administrator by emulating the Win32 access check over plain memory
 * blocks. A caller builds a SID, an ACL and a descriptor, opens a token and passes it all to
 * AccessCheck, which compares the rights granted by the ACL with those requested. Descriptors hold
 * borrowed pointers, so the SIDs and the ACL must outlive them. Group membership is fixed when a
 * token is made and kept in a mutex-guarded table until the handle is closed. Impersonation and
 * injected failures belong to one thread, while the administrator override is shared by the whole
 * process.
 */
#include "platform/win32/Security.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"
#include "platform/win32/SystemInfo.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win32 {

namespace {

constexpr DWORD ERROR_INVALID_SID = 1337;
constexpr DWORD ERROR_INVALID_SECURITY_DESCR = 1338;
constexpr DWORD ERROR_INVALID_ACL = 1336;
constexpr DWORD ERROR_ALLOTTED_SPACE_EXCEEDED = 1344;
constexpr DWORD ERROR_UNKNOWN_REVISION = 1305;
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr WORD SE_OWNER_DEFAULTED = 0x0001;
constexpr WORD SE_GROUP_DEFAULTED = 0x0002;
constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;
constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0;
// The number of bytes AccessCheck demands for the caller's privilege set, clears there, and
// reports back when the buffer is too small.
constexpr DWORD PRIVILEGE_SET_SIZE = 20;

constexpr uint32_t kProcessPseudoHandle = 0xFFFFFFFF;
constexpr uint32_t kThreadPseudoHandle = 0xFFFFFFFE;
// Token handles are numbered apart from process handles.
constexpr uint32_t kFirstToken = 0x70000000;

// Written straight into the caller's buffer. On a 64-bit system the first three fields take 4
// bytes, padding 4 and the pointers 32, which is exactly the 40 bytes the assertion below allows.
// Another field would overrun buffers of the published minimum size.
struct SecurityDescriptor {
    BYTE Revision;
    BYTE Sbz1;
    WORD Control;
    PSID Owner;
    PSID Group;
    PACL Sacl;
    PACL Dacl;
};
static_assert(sizeof(SecurityDescriptor) <= SECURITY_DESCRIPTOR_MIN_LENGTH);

// Starts the ACL block; the entries follow it without gaps. AclSize is the capacity of the whole
// block, not the part in use, which has to be found by walking AceCount entries.
struct AclHeader {
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
};
// Starts one entry; the SID's bytes follow directly. AceSize covers both, so adding it to an
// entry's offset gives the next entry.
struct AceHeader {
    BYTE AceType;
    BYTE AceFlags;
    WORD AceSize;
    DWORD Mask;
};
// Offsets into an ACL are computed from these sizes, so padding in either struct would shift each
// SID and entry.
static_assert(sizeof(AclHeader) == 8 && sizeof(AceHeader) == 8);

// The mutex guards both the map and the counter. A handle is valid exactly as long as its number
// is a key of the map.
struct Tokens {
    std::mutex mutex;
    std::map<uint32_t, bool> administrator; // handle -> holds the Administrators group
    uint32_t next = kFirstToken;
};

Tokens& tokens()
{
    static Tokens table;
    return table;
}

// One planned failure; `remaining` counts down on matching calls and the failure strikes when it
// reaches zero.
struct Injection {
    SecurityCall call;
    DWORD error;
    int remaining;
};
thread_local std::vector<Injection> t_injections;
thread_local bool t_impersonating = false;
std::mutex g_overrideMutex;
// Empty means that membership is worked out from the process's user. Guarded by g_overrideMutex
// because threads share it.
std::optional<bool> g_administratorOverride;

// True (with the last error set) when the call is to fail now.
bool injected(SecurityCall call)
{
    for (auto it = t_injections.begin(); it != t_injections.end(); ++it) {
        // The call is compared first, so other calls leave the countdown alone. Returning at the
        // first hit leaves later entries uncounted: two entries for the same call, both with a
        // count of 1, fail two calls in a row.
        if (it->call == call && --it->remaining == 0) {
            SetLastError(it->error);
            t_injections.erase(it);
            return true;
        }
    }
    return false;
}

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE_;
}

// Records the membership as it stands now, so a later override doesn't change tokens already open.
// The override lock is released before the table lock is taken, so the two are never held
// together.
HANDLE newToken()
{
    bool administrator;
    {
        std::lock_guard lock(g_overrideMutex);
        administrator = g_administratorOverride ? *g_administratorOverride : processUserIsAdministrator();
    }
    Tokens& table = tokens();
    std::lock_guard lock(table.mutex);
    const uint32_t number = table.next++;
    table.administrator[number] = administrator;
    return HANDLE{number};
}

const BYTE* sidBytes(PSID sid)
{
    return static_cast<const BYTE*>(sid);
}

// Compares the authority and both sub-authorities. The count is tested first because only a SID
// with two sub-authorities is known to reach byte 16.
bool isAdministratorsSid(PSID sid)
{
    const BYTE* bytes = sidBytes(sid);
    if (bytes[1] != 2 || std::memcmp(bytes + 2, SECURITY_NT_AUTHORITY.Value, 6) != 0)
        return false;
    DWORD first, second;
    // Copied out rather than read through a DWORD pointer, since a SID is only a run of bytes. The
    // values are in the machine's own byte order, as AllocateAndInitializeSid stores them.
    std::memcpy(&first, bytes + 8, 4);
    std::memcpy(&second, bytes + 12, 4);
    return first == SECURITY_BUILTIN_DOMAIN_RID && second == DOMAIN_ALIAS_RID_ADMINS;
}

bool isEveryoneSid(PSID sid)
{
    static const BYTE everyone[] = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // The length test comes first, so memcmp never reads past the end of a shorter SID.
    return GetLengthSid(sid) == sizeof everyone && std::memcmp(sid, everyone, sizeof everyone) == 0;
}

// Replaces the generic bits by the caller's specific ones and keeps the rest. With GenericRead
// mapped to 1, GENERIC_READ | 4 becomes 5. AccessCheck maps both the request and the entries'
// masks, since they can only be compared in the same terms.
DWORD mapGeneric(DWORD access, const GENERIC_MAPPING& mapping)
{
    DWORD mapped = access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if (access & GENERIC_READ)
        mapped |= mapping.GenericRead;
    if (access & GENERIC_WRITE)
        mapped |= mapping.GenericWrite;
    if (access & GENERIC_EXECUTE)
        mapped |= mapping.GenericExecute;
    if (access & GENERIC_ALL)
        mapped |= mapping.GenericAll;
    return mapped;
}

} // namespace

bool processUserIsAdministrator()
{
    const uid_t user = geteuid();
    if (user == 0)
        return true;
    // The system folder may not be made yet: its nearest existing folder stands for it.
    std::string folder = nativePath(systemFolder());
    struct stat status { };
    // Climbs one level for each folder that can't be read: if system32 and WINDOWS are both
    // missing, the owner of the folder above them decides. A folder that is its own parent ends
    // the climb with "no", which keeps the loop finite.
    while (!folder.empty() && stat(folder.c_str(), &status) != 0) {
        const std::string parent = folderOf(folder);
        if (parent == folder)
            return false;
        folder = parent;
    }
    return !folder.empty() && status.st_uid == user;
}

HANDLE GetCurrentProcess()
{
    return HANDLE{kProcessPseudoHandle};
}

HANDLE GetCurrentThread()
{
    return HANDLE{kThreadPseudoHandle};
}

// Only raises a flag for the calling thread; the level is not read. An injected failure leaves the
// flag as it was.
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL)
{
    if (injected(SecurityCall::ImpersonateSelf))
        return FALSE_;
    t_impersonating = true;
    return TRUE_;
}

BOOL RevertToSelf()
{
    t_impersonating = false;
    return TRUE_;
}

// The pointer is tested before the injection, so a call with a null `token` doesn't use up a
// countdown. Each success makes a new table entry that stays until its handle is closed, and a
// failure leaves `*token` untouched.
BOOL OpenThreadToken(HANDLE thread, DWORD, BOOL, HANDLE* token)
{
    if (!token)
        return fail(error::INVALID_PARAMETER);
    if (injected(SecurityCall::OpenThreadToken))
        return FALSE_;
    if (static_cast<uint32_t>(thread) != kThreadPseudoHandle)
        return fail(error::INVALID_HANDLE);
    if (!t_impersonating)
        return fail(ERROR_NO_TOKEN);
    *token = newToken();
    return TRUE_;
}

// Works like OpenThreadToken but needs no impersonation, so it also serves a thread that has none.
BOOL OpenProcessToken(HANDLE process, DWORD, HANDLE* token)
{
    if (!token)
        return fail(error::INVALID_PARAMETER);
    if (injected(SecurityCall::OpenProcessToken))
        return FALSE_;
    if (static_cast<uint32_t>(process) != kProcessPseudoHandle)
        return fail(error::INVALID_HANDLE);
    *token = newToken();
    return TRUE_;
}

bool closeTokenHandle(HANDLE handle)
{
    Tokens& table = tokens();
    std::lock_guard lock(table.mutex);
    return table.administrator.erase(static_cast<uint32_t>(handle)) > 0;
}

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                              DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid)
{
    // The limit is 8 because that is how many sub-authorities the parameters can carry.
    if (!authority || !sid || count == 0 || count > 8)
        return fail(error::INVALID_PARAMETER);
    if (injected(SecurityCall::AllocateAndInitializeSid))
        return FALSE_;
    // The layout is revision, count, six authority bytes, then four bytes for each sub-authority.
    // Two sub-authorities make 8 + 4 * 2 = 16 bytes, and the values beyond `count` are ignored.
    auto* bytes = static_cast<BYTE*>(std::calloc(1, 8 + 4 * size_t{count}));
    if (!bytes)
        return fail(error::NOT_ENOUGH_MEMORY);
    bytes[0] = 1;
    bytes[1] = count;
    std::memcpy(bytes + 2, authority->Value, 6);
    const DWORD parts[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
    std::memcpy(bytes + 8, parts, 4 * size_t{count});
    *sid = bytes;
    return TRUE_;
}

PSID FreeSid(PSID sid)
{
    std::free(sid);
    return nullptr;
}

// Trusts the count byte, so the pointer must lead to an initialized SID; null gives 0.
DWORD GetLengthSid(PSID sid)
{
    return sid ? 8 + 4 * DWORD{sidBytes(sid)[1]} : 0;
}

// Up to 15 sub-authorities pass, more than AllocateAndInitializeSid can make. The longest valid
// SID is therefore 8 + 4 * 15 = 68 bytes. The last error is not set here.
BOOL IsValidSid(PSID sid)
{
    return sid && sidBytes(sid)[0] == 1 && sidBytes(sid)[1] <= 15 ? TRUE_ : FALSE_;
}

HLOCAL LocalAlloc(UINT, size_t bytes)
{
    if (injected(SecurityCall::LocalAlloc))
        return nullptr;
    // The flags are not read and the block is zeroed either way. A request for no bytes still gets
    // one, so a null answer always means failure.
    void* memory = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!memory)
        SetLastError(error::NOT_ENOUGH_MEMORY);
    return memory;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

// Overwrites the whole descriptor without freeing what it pointed to. AccessCheck refuses the
// result until both an owner and a group are set.
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision)
{
    if (injected(SecurityCall::InitializeSecurityDescriptor))
        return FALSE_;
    if (!descriptor)
        return fail(error::INVALID_PARAMETER);
    if (revision != SECURITY_DESCRIPTOR_REVISION)
        return fail(ERROR_UNKNOWN_REVISION);
    *static_cast<SecurityDescriptor*>(descriptor) =
        SecurityDescriptor{static_cast<BYTE>(revision), 0, 0, nullptr, nullptr, nullptr, nullptr};
    return TRUE_;
}

BOOL InitializeAcl(PACL acl, DWORD length, DWORD revision)
{
    if (injected(SecurityCall::InitializeAcl))
        return FALSE_;
    if (!acl || length < sizeof(AclHeader) || length > 0xFFFF)
        return fail(error::INSUFFICIENT_BUFFER);
    // The size is then rounded down to a multiple of four, so a length of 30 gives a capacity of
    // 28. The entry count starts at zero, and such an ACL grants nothing.
    if (revision != ACL_REVISION)
        return fail(ERROR_UNKNOWN_REVISION);
    *static_cast<AclHeader*>(acl) = AclHeader{static_cast<BYTE>(revision), 0, static_cast<WORD>(length & ~3u), 0, 0};
    return TRUE_;
}

// Appends an entry with its own copy of the SID, so the caller may free the SID afterwards. The
// ACL must have been through InitializeAcl, since its header is read at once.
BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid)
{
    if (injected(SecurityCall::AddAccessAllowedAce))
        return FALSE_;
    if (!acl || static_cast<AclHeader*>(acl)->AclRevision != ACL_REVISION || revision != ACL_REVISION)
        return fail(ERROR_INVALID_ACL);
    if (!IsValidSid(sid))
        return fail(ERROR_INVALID_SID);
    auto* header = static_cast<AclHeader*>(acl);
    auto* bytes = static_cast<BYTE*>(acl);
    // Walks the existing entries to find the first free byte.
    size_t used = sizeof(AclHeader);
    for (WORD i = 0; i < header->AceCount; ++i)
        used += reinterpret_cast<AceHeader*>(bytes + used)->AceSize;
    const size_t size = sizeof(AceHeader) + GetLengthSid(sid);
    // Nothing has been written yet, so an entry that doesn't fit leaves the ACL unchanged. An
    // Administrators entry takes 8 + 16 = 24 bytes, so an ACL holding only that one needs 32.
    if (used + size > header->AclSize)
        return fail(ERROR_ALLOTTED_SPACE_EXCEEDED);
    auto* ace = reinterpret_cast<AceHeader*>(bytes + used);
    *ace = AceHeader{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(size), mask};
    std::memcpy(bytes + used + sizeof(AceHeader), sid, GetLengthSid(sid));
    ++header->AceCount;
    return TRUE_;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL acl, BOOL defaulted)
{
    if (injected(SecurityCall::SetSecurityDescriptorDacl))
        return FALSE_;
    auto* sd = static_cast<SecurityDescriptor*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return fail(ERROR_INVALID_SECURITY_DESCR);
    // Both bits are cleared first so that an earlier call leaves nothing behind. A null ACL marked
    // as present is stored as such, and AccessCheck then allows everything, unlike an empty ACL,
    // which grants nothing.
    sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
    if (present)
        sd->Control |= SE_DACL_PRESENT | (defaulted ? SE_DACL_DEFAULTED : 0);
    sd->Dacl = present ? acl : nullptr;
    return TRUE_;
}

// Keeps the pointer without looking at the SID; IsValidSecurityDescriptor examines it later. Null
// is accepted here but makes AccessCheck fail.
BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted)
{
    auto* sd = static_cast<SecurityDescriptor*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return fail(ERROR_INVALID_SECURITY_DESCR);
    sd->Owner = owner;
    sd->Control = static_cast<WORD>(defaulted ? sd->Control | SE_OWNER_DEFAULTED : sd->Control & ~SE_OWNER_DEFAULTED);
    return TRUE_;
}

BOOL SetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR descriptor, PSID group, BOOL defaulted)
{
    auto* sd = static_cast<SecurityDescriptor*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return fail(ERROR_INVALID_SECURITY_DESCR);
    sd->Group = group;
    sd->Control = static_cast<WORD>(defaulted ? sd->Control | SE_GROUP_DEFAULTED : sd->Control & ~SE_GROUP_DEFAULTED);
    return TRUE_;
}

// An absent owner or group passes, and the ACL is not examined. AccessCheck calls this too, so its
// calls also count towards an injected failure.
BOOL IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor)
{
    if (injected(SecurityCall::IsValidSecurityDescriptor))
        return FALSE_;
    const auto* sd = static_cast<const SecurityDescriptor*>(descriptor);
    if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION)
        return fail(ERROR_INVALID_SECURITY_DESCR);
    if ((sd->Owner && !IsValidSid(sd->Owner)) || (sd->Group && !IsValidSid(sd->Group)))
        return fail(ERROR_INVALID_SECURITY_DESCR);
    return TRUE_;
}

// The return value tells whether the check could be made, and `accessStatus` what it found: a
// refusal still returns TRUE_, with ACCESS_DENIED as the last error.
BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD desiredAccess, const GENERIC_MAPPING* mapping,
                 void* privilegeSet, DWORD* privilegeSetLength, DWORD* grantedAccess, BOOL* accessStatus)
{
    if (injected(SecurityCall::AccessCheck))
        return FALSE_;
    if (!mapping || !grantedAccess || !accessStatus || !privilegeSetLength)
        return fail(error::INVALID_PARAMETER);
    bool administrator;
    {
        // The flag is copied out and the lock released, so closing the token from another thread
        // no longer affects this check.
        Tokens& table = tokens();
        std::lock_guard lock(table.mutex);
        const auto found = table.administrator.find(static_cast<uint32_t>(token));
        if (found == table.administrator.end())
            return fail(error::INVALID_HANDLE);
        administrator = found->second;
    }
    const auto* sd = static_cast<const SecurityDescriptor*>(descriptor);
    if (!IsValidSecurityDescriptor(descriptor) || !sd->Owner || !sd->Group)
        return fail(ERROR_INVALID_SECURITY_DESCR);
    // A caller may ask for the size first: the needed length is written back and the call can be
    // repeated with a large enough buffer.
    if (!privilegeSet || *privilegeSetLength < PRIVILEGE_SET_SIZE) {
        *privilegeSetLength = PRIVILEGE_SET_SIZE;
        return fail(error::INSUFFICIENT_BUFFER);
    }
    std::memset(privilegeSet, 0, PRIVILEGE_SET_SIZE);

    const DWORD desired = mapGeneric(desiredAccess, *mapping);
    DWORD granted = 0;
    if (!(sd->Control & SE_DACL_PRESENT) || !sd->Dacl) {
        granted = desired; // no discretionary ACL: everything is allowed
    } else {
        const auto* header = static_cast<const AclHeader*>(sd->Dacl);
        const auto* bytes = static_cast<const BYTE*>(sd->Dacl);
        size_t at = sizeof(AclHeader);
        // Rights add up over the matching entries, so one granting 1 and another granting 2
        // together satisfy a request for 3.
        for (WORD i = 0; i < header->AceCount && at + sizeof(AceHeader) <= header->AclSize; ++i) {
            const auto* ace = reinterpret_cast<const AceHeader*>(bytes + at);
            PSID sid = const_cast<BYTE*>(bytes + at + sizeof(AceHeader));
            if (ace->AceType == ACCESS_ALLOWED_ACE_TYPE
                && (isEveryoneSid(sid) || (administrator && isAdministratorsSid(sid))))
                granted |= mapGeneric(ace->Mask, *mapping);
            // An entry of size zero would hold the walk in place, so it moves past the end and
            // finishes the loop.
            at += ace->AceSize == 0 ? header->AclSize : ace->AceSize;
        }
    }
    // All or nothing: with 3 desired and 1 granted, 2 is left over, so access is refused and
    // `grantedAccess` becomes 0. A request for no rights is refused as well.
    const bool allowed = desired != 0 && (desired & ~granted) == 0;
    *grantedAccess = allowed ? desired : 0;
    *accessStatus = allowed ? TRUE_ : FALSE_;
    if (!allowed)
        SetLastError(error::ACCESS_DENIED);
    return TRUE_;
}

void injectSecurityFailure(SecurityCall call, DWORD error, int nth)
{
    // Counts below 1 become 1, because the countdown decrements before comparing with zero and
    // would step past it.
    t_injections.push_back({call, error, nth < 1 ? 1 : nth});
}

void clearSecurityFailures()
{
    t_injections.clear();
}

// Applies to tokens made afterwards on whichever thread; an empty value brings back the decision
// by user.
void setAdministratorOverride(std::optional<bool> administrator)
{
    std::lock_guard lock(g_overrideMutex);
    g_administratorOverride = administrator;
}

} // namespace win32
