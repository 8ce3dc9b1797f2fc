#include "platform/win32/LogFiles.h"

#include "platform/win32/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace win32 {

namespace {

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

std::string logFolder(const std::string& besideFolder)
{
    if (const char* configured = std::getenv("QUORVANE_LOG_FOLDER"); configured && *configured) {
        std::string folder(configured);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        makePrivateFolders(folder);
        return folder;
    }
    if (!besideFolder.empty() && ::access(besideFolder.c_str(), W_OK) == 0)
        return besideFolder;
    const std::string perUser = userDataFolder();
    makePrivateFolders(perUser);
    return perUser;
}

int openLogFile(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool appendToLogFile(const std::string& path, std::string_view bytes)
{
    const int fd = openLogFile(path);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && written;
}

} // namespace win32
