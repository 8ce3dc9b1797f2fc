#include "platform/win32/LogFiles.h"

#include "platform/win32/FileDescriptor.h"
#include "platform/win32/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace win32 {

namespace {

// The log folders this process made (or found made): not made again each time a log is
// written. A log that cannot be created because its folder went since is created again with
// the folder (appendToLogFile).
struct MadeFolders {
    std::mutex lock;
    std::set<std::string> folders;
};

MadeFolders& madeFolders()
{
    static MadeFolders made;
    return made;
}

void makeOnce(const std::string& folder)
{
    MadeFolders& made = madeFolders();
    std::lock_guard guard(made.lock);
    if (made.folders.contains(folder))
        return;
    if (makePrivateFolders(folder))
        made.folders.insert(folder);
}

// Makes the folder of `path` again when it is one of the log folders made before; false when
// it is not one of them or cannot be made.
bool makeAgain(const std::string& path)
{
    const std::string folder = folderOf(path);
    MadeFolders& made = madeFolders();
    std::lock_guard guard(made.lock);
    return made.folders.contains(folder) && makePrivateFolders(folder);
}

} // namespace

std::string logFolder(const std::string& besideFolder)
{
    if (const char* configured = std::getenv("QUORVANE_LOG_FOLDER"); configured && *configured) {
        std::string folder(configured);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        makeOnce(folder);
        return folder;
    }
    if (!besideFolder.empty() && ::access(besideFolder.c_str(), W_OK) == 0)
        return besideFolder;
    const std::string perUser = userDataFolder();
    makeOnce(perUser);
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
        if (!file.valid() && errno == ENOENT && makeAgain(path))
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
