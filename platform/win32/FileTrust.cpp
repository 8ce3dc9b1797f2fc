/*
 * Judges by owner and permission bits whether another user could change a file or swap it through
 * its folder, and answers the first problem found as text for the user. untrustedFolder is the
 * step that both file checks share. The store check accepts one owner and no access by others; the
 * library check also accepts root and lets others read.
 */
#include "platform/win32/FileTrust.h"

#include "platform/win32/Paths.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace win32 {

namespace {

std::string octal(mode_t mode)
{
    char text[8];
    // The mask drops the file type and keeps the set-id and sticky bits: 0100644 reads "0644".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Others than the owner may write here: the group (unless it is the user's own) or anyone.
bool writableByOthers(const struct stat& info, const FileUser& who)
{
    // A privateGroup of -1 matches no real group, so any group write bit then counts. Mode 0664
    // passes only when the file's group is the private one.
    const bool groupWrites = (info.st_mode & S_IWGRP) && info.st_gid != who.privateGroup;
    return groupWrites || (info.st_mode & S_IWOTH);
}

bool trustedOwner(uid_t owner, const FileUser& who)
{
    return owner == who.user || owner == 0;
}

std::string folderProblem(const std::string& folder, const struct stat& info, const FileUser& who)
{
    if (!trustedOwner(info.st_uid, who))
        return "its folder " + folder + " belongs to user " + std::to_string(info.st_uid)
            + ", who could replace it; keep it in a folder of your own";
    // Mode 1777 passes this test through its sticky bit, while 0777 does not.
    if (writableByOthers(info, who) && !(info.st_mode & S_ISVTX))
        return "its folder " + folder + " can be written by other users (mode " + octal(info.st_mode)
            + "), who could replace it; run chmod go-w " + folder + " or keep it in a folder of your own";
    return {};
}

} // namespace

namespace {

// Every early return leaves privateGroup at -1, so a failed lookup makes the checks stricter,
// never looser.
FileUser lookUpUser()
{
    FileUser who{geteuid(), static_cast<gid_t>(-1)};
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* foundUser = nullptr;
    if (getpwuid_r(who.user, &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser)
        return who;
    // Copied, since the passwd fields point into the buffer.
    const std::string name = user.pw_name;
    const gid_t primary = user.pw_gid;
    std::vector<char> groupBuffer(65536);
    group entry{};
    group* foundGroup = nullptr;
    if (getgrgid_r(primary, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || !foundGroup)
        return who;
    // The per-user group carries the user's name and no other member.
    if (name != entry.gr_name)
        return who;
    // The user's own name may stand in the member list; any other name makes the group a shared
    // one.
    for (char** member = entry.gr_mem; member && *member; ++member) {
        if (name != *member)
            return who;
    }
    who.privateGroup = primary;
    return who;
}

} // namespace

FileUser FileUser::current()
{
    // Looked up once: the user database may be a network service.
    static const FileUser who = lookUpUser();
    return who;
}

std::string untrustedFolder(const std::string& folder, const FileUser& who)
{
    struct stat info { };
    // stat follows links, so the folder itself is judged and not a link to it.
    if (::stat(folder.c_str(), &info) != 0)
        return "its folder " + folder + " cannot be read: " + std::strerror(errno);
    return folderProblem(folder, info, who);
}

std::string untrustedStoreFile(const std::string& path, const struct stat& info, const FileUser& who)
{
    // Root is no exception here: a store that root owns is refused to an ordinary user.
    if (info.st_uid != who.user)
        return "it belongs to user " + std::to_string(info.st_uid) + ", not to you (" + std::to_string(who.user)
            + "); use a store of your own";
    // Mode 0600 passes; 0640 is refused although the group could only read.
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return "other users may read or change it (mode " + octal(info.st_mode) + "); run chmod 600 " + path;
    const std::string folder = folderOf(path);
    // A path without a folder part lies in the current directory.
    return untrustedFolder(folder.empty() ? std::string(".") : folder, who);
}

std::string untrustedLibrary(const std::string& path, const FileUser& who)
{
    // Every folder on the way can swap what the path names: the one the path gives and, for
    // a link, the one the file really lies in.
    if (const std::string problem = untrustedFolder(folderOf(path), who); !problem.empty())
        return problem;
    // With a null buffer realpath allocates its answer with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return "it cannot be found: " + std::string(std::strerror(errno));
    const std::string file = real.get();
    // When the path was already fully resolved, its folder has just been checked and is not
    // checked again.
    if (file != path) {
        if (const std::string problem = untrustedFolder(folderOf(file), who); !problem.empty())
            return problem;
    }
    struct stat info { };
    // From here on the resolved file is examined, so the owner, the mode and the chmod advice
    // concern the file itself and not a link.
    if (::stat(file.c_str(), &info) != 0)
        return "it cannot be read: " + std::string(std::strerror(errno));
    if (!trustedOwner(info.st_uid, who))
        return "it belongs to user " + std::to_string(info.st_uid)
            + ", neither you nor root, who could change the code it runs; install a copy of your own";
    if (writableByOthers(info, who))
        return "other users may change it (mode " + octal(info.st_mode) + "); run chmod go-w " + file;
    return {};
}

} // namespace win32
