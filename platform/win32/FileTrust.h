#pragma once
// Whether a file that the system keeps secrets in (the registry store) or runs code from (a
// component library) could have been changed by another user. A file is only as safe as the
// folder that holds it: whoever may write to the folder may replace the file.
//
// Each check answers why the file cannot be trusted, naming it and saying how to mend it, or
// an empty text when it can.
#include <string>
#include <sys/types.h>

struct stat;

namespace win32 {

// The user the checks are made for.
struct FileUser {
    uid_t user;
    // A group that holds this user alone (a per-user group, as Debian and Ubuntu give every
    // user): its write permission lets no one else in. -1 when the user has none.
    gid_t privateGroup;

    // The user the process runs as.
    static FileUser current();
};

// A folder that a user other than `who` (or root) owns, or that others may write to without
// the sticky bit, which stops them from renaming or removing someone else's files.
std::string untrustedFolder(const std::string& folder, const FileUser& who = FileUser::current());

// The registry store, already opened (`info` from fstat): it must belong to `who` and give
// its group and others no permission at all, as it holds connection strings.
std::string untrustedStoreFile(const std::string& path, const struct stat& info,
                               const FileUser& who = FileUser::current());

// A component library: it and the folder it lives in must belong to `who` or root, and no one
// else may write to either. A library reached through symbolic links is checked where it lies.
std::string untrustedLibrary(const std::string& path, const FileUser& who = FileUser::current());

} // namespace win32
