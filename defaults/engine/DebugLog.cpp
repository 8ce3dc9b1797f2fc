#include "defaults/engine/DebugLog.h"

#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Paths.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace defaults {

namespace {

std::mutex& fileLock()
{
    static std::mutex lock;
    return lock;
}

std::string& folderOverride()
{
    static std::string folder;
    return folder;
}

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

std::string DebugLog::folder()
{
    {
        std::lock_guard guard(fileLock());
        if (!folderOverride().empty())
            return folderOverride();
    }
    const std::string component = win32::componentFolder(&DebugLog::folder);
    if (!component.empty() && ::access(component.c_str(), W_OK) == 0)
        return component;
    const std::string perUser = win32::userDataFolder();
    win32::makePrivateFolders(perUser);
    return perUser;
}

std::string DebugLog::path()
{
    return folder() + "/" + FileName;
}

void DebugLog::remove()
{
    remove(path());
}

void DebugLog::remove(const std::string& file)
{
    std::lock_guard guard(fileLock());
    ::unlink(file.c_str());
}

bool DebugLog::append(const QString& message)
{
    return append(path(), message);
}

bool DebugLog::append(const std::string& file, const QString& message)
{
    QByteArray record;
    record.reserve(message.size() + 4);
    record.append('"').append(message.toUtf8()).append('"').append("\r\n");

    std::lock_guard guard(fileLock());
    // O_NOFOLLOW: a link planted under the file's name must not redirect the trace.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, record.constData(), static_cast<size_t>(record.size()));
    return ::close(fd) == 0 && written;
}

void DebugLog::setFolderForTests(const std::string& folder)
{
    std::lock_guard guard(fileLock());
    folderOverride() = folder;
}

} // namespace defaults
