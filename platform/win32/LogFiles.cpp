#include "platform/win32/LogFiles.h"

#include "platform/win32/FileDescriptor.h"
#include "platform/win32/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace win32 {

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

bool appendToLogFile(const std::string& path, std::string_view bytes, std::string_view headerIfNew,
                     LogAppendFailure* failure)
{
    const auto failed = [failure](LogAppendFailure step) {
        if (failure)
            *failure = step;
        return false;
    };
    constexpr int kAppend = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor file(::open(path.c_str(), kAppend));
    bool created = false;
    if (!file.valid() && errno == ENOENT) {
        // Created here, so the header is this call's to write; a file that another writer
        // creates in between is appended to as it stands.
        file = FileDescriptor(::open(path.c_str(), kAppend | O_CREAT | O_EXCL, 0600));
        created = file.valid();
        if (!file.valid() && errno == EEXIST)
            file = FileDescriptor(::open(path.c_str(), kAppend));
    }
    if (!file.valid())
        return failed(LogAppendFailure::Open);
    const bool written = created && !headerIfNew.empty()
        ? writeAll(file.get(), std::string(headerIfNew) + std::string(bytes))
        : writeAll(file.get(), bytes);
    if (!file.close() || !written)
        return failed(LogAppendFailure::Write);
    if (failure)
        *failure = LogAppendFailure::None;
    return true;
}

} // namespace win32
