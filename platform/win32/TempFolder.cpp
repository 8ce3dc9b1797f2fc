/*
 * Builds the per-user folder path, creates the folder if needed, then checks it before answering
 * its path. Creation comes first and tolerates an existing entry, so new and old folders go
 * through the same checks. Every failure ends in the `fail` lambda, which answers an empty string.
 */
#include "platform/win32/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

std::string tempFolder(std::string* error)
{
    const char* base = std::getenv("TMPDIR");
    std::string path = (base && base[0] == '/') ? std::string(base) : std::string("/tmp");
    // "/var/tmp//" becomes "/var/tmp", while a lone "/" is kept, so the next line must not add a
    // second slash to it.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    path += (path == "/" ? "" : "/");
    path += "quorvane-" + std::to_string(getuid());

    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "temporary folder " + path + ": " + why;
        return std::string();
    };
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(std::strerror(errno));
    // Examine what is there through a descriptor, so what is checked is what is used.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info { };
    if (fd < 0) {
        // errno is saved first because lstat may overwrite it.
        const int why = errno;
        const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        return fail(link ? "is a symbolic link" : std::strerror(why));
    }
    std::string why;
    if (fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else if (info.st_uid != getuid())
        why = "belongs to another user";
    else if ((info.st_mode & 0777) != 0700 && fchmod(fd, 0700) != 0)
        why = std::strerror(errno);
    close(fd);
    return why.empty() ? path : fail(why);
}

} // namespace win32
