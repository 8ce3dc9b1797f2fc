#include "platform/win32/Process.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Security.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace win32 {

namespace {

struct Child {
    pid_t pid = 0;
    bool ended = false;
    bool lost = false; // reaped by someone else: it ended, its code is unknown
    DWORD exitCode = STILL_ACTIVE;
    int handles = 0;
};

struct HandleEntry {
    std::shared_ptr<Child> child;
};

struct ProcessTable {
    std::mutex mutex;
    std::map<uint32_t, HandleEntry> handles;
    uint32_t next = 1;
    // Children whose every handle was closed while they ran.
    std::vector<pid_t> detached;
};

ProcessTable& table()
{
    static ProcessTable instance;
    return instance;
}

DWORD exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return SIGNALLED_EXIT_BASE + static_cast<DWORD>(WTERMSIG(status));
    return STILL_ACTIVE;
}

// Records what waitpid answered for the child; false when it still runs.
bool record(Child& child, pid_t answer, int status)
{
    if (answer == child.pid) {
        const DWORD code = exitCodeOf(status);
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            child.ended = true;
            child.exitCode = code;
        }
    } else if (answer < 0 && errno == ECHILD) {
        child.ended = true;
        child.lost = true;
    }
    return child.ended;
}

bool poll(Child& child)
{
    if (child.ended)
        return true;
    int status = 0;
    pid_t answer;
    do {
        answer = waitpid(child.pid, &status, WNOHANG);
    } while (answer < 0 && errno == EINTR);
    return record(child, answer, status);
}

void reapDetached(ProcessTable& processes)
{
    std::erase_if(processes.detached, [](pid_t pid) {
        int status = 0;
        const pid_t answer = waitpid(pid, &status, WNOHANG);
        return answer == pid || (answer < 0 && errno == ECHILD);
    });
}

std::shared_ptr<Child> childOf(ProcessTable& processes, HANDLE handle)
{
    const auto found = processes.handles.find(static_cast<uint32_t>(handle));
    return found == processes.handles.end() ? nullptr : found->second.child;
}

HANDLE addHandle(ProcessTable& processes, const std::shared_ptr<Child>& child)
{
    const uint32_t number = processes.next++;
    processes.handles[number] = HandleEntry{child};
    ++child->handles;
    return HANDLE{number};
}

DWORD spawnFailure(int error)
{
    switch (error) {
    case ENOENT:
        return error::FILE_NOT_FOUND;
    case ENOTDIR:
        return error::PATH_NOT_FOUND;
    case ENOEXEC:
        return error::BAD_EXE_FORMAT;
    case ENOMEM:
        return error::NOT_ENOUGH_MEMORY;
    default:
        return error::ACCESS_DENIED;
    }
}

// posix_spawn's settings for a clean child: default signal handling, nothing blocked, none
// of our descriptors but the standard three, and the requested current directory.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawnattr_init(&m_attributes);
        posix_spawn_file_actions_init(&m_actions);
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    int changeDirectory(const std::string& folder) { return posix_spawn_file_actions_addchdir_np(&m_actions, folder.c_str()); }

    int spawn(pid_t* pid, const std::string& program, bool searchPath, const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        return searchPath ? posix_spawnp(pid, program.c_str(), &m_actions, &m_attributes, argv.data(), environ)
                          : posix_spawn(pid, program.c_str(), &m_actions, &m_attributes, argv.data(), environ);
    }

private:
    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_actions;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size())
        return arguments;

    std::string program;
    if (line[i] == '"') {
        const size_t close = line.find('"', i + 1);
        const size_t end = close == std::string_view::npos ? line.size() : close;
        program.assign(line.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !isBlank(line[i]))
            program += line[i++];
    }
    arguments.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::string argument;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == '\\')
                ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                argument.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    argument += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    argument += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument.append(slashes, '\\');
                if (i < line.size() && (quoted || !isBlank(line[i])))
                    argument += line[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

void GetStartupInfoA(STARTUPINFOA* info)
{
    if (!info)
        return;
    *info = STARTUPINFOA{};
    info->cb = sizeof(STARTUPINFOA);
}

BOOL CreateProcessA(const char* applicationName, char* commandLine, const void*, const void*, BOOL, DWORD,
                    const void* environment, const char* currentDirectory, const STARTUPINFOA*,
                    PROCESS_INFORMATION* processInformation)
{
    if ((!applicationName && !commandLine) || environment || !processInformation) {
        SetLastError(error::INVALID_PARAMETER);
        return FALSE_;
    }
    std::vector<std::string> arguments = splitCommandLine(commandLine ? commandLine : "");
    if (arguments.empty() && applicationName)
        arguments.push_back(applicationName);
    const std::string program = applicationName ? std::string(applicationName) : arguments.front();
    if (program.empty()) {
        SetLastError(error::FILE_NOT_FOUND);
        return FALSE_;
    }

    SpawnSettings settings;
    if (currentDirectory) {
        const std::string folder = nativePath(currentDirectory);
        if (folder.empty() || settings.changeDirectory(folder) != 0) {
            SetLastError(error::PATH_NOT_FOUND);
            return FALSE_;
        }
    }
    const bool named = program.find_first_of("\\/") != std::string::npos;
    const std::string file = named ? nativePath(program) : program;
    if (file.empty()) {
        SetLastError(error::FILE_NOT_FOUND);
        return FALSE_;
    }

    ProcessTable& processes = table();
    std::lock_guard lock(processes.mutex);
    reapDetached(processes);
    pid_t pid = 0;
    if (const int failure = settings.spawn(&pid, file, !named, arguments)) {
        SetLastError(spawnFailure(failure));
        return FALSE_;
    }
    auto child = std::make_shared<Child>();
    child->pid = pid;
    processInformation->hProcess = addHandle(processes, child);
    processInformation->hThread = addHandle(processes, child);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE_;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    ProcessTable& processes = table();
    std::lock_guard lock(processes.mutex);
    reapDetached(processes);
    const auto child = childOf(processes, process);
    if (!child || !exitCode || (poll(*child) && child->lost)) {
        SetLastError(error::INVALID_HANDLE);
        return FALSE_;
    }
    *exitCode = child->exitCode;
    return TRUE_;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    ProcessTable& processes = table();
    std::unique_lock lock(processes.mutex);
    reapDetached(processes);
    const auto child = childOf(processes, handle);
    if (!child) {
        SetLastError(error::INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (milliseconds == INFINITE) {
        while (!poll(*child)) {
            const pid_t pid = child->pid;
            lock.unlock();
            int status = 0;
            pid_t answer;
            do {
                answer = waitpid(pid, &status, 0);
            } while (answer < 0 && errno == EINTR);
            const int waitError = errno;
            lock.lock();
            if (!child->ended) {
                errno = waitError;
                record(*child, answer, status);
            }
        }
        return WAIT_OBJECT_0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!poll(*child)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return WAIT_TIMEOUT;
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    if (closeTokenHandle(handle))
        return TRUE_;
    ProcessTable& processes = table();
    std::lock_guard lock(processes.mutex);
    const auto found = processes.handles.find(static_cast<uint32_t>(handle));
    if (found == processes.handles.end()) {
        SetLastError(error::INVALID_HANDLE);
        return FALSE_;
    }
    const auto child = found->second.child;
    processes.handles.erase(found);
    if (--child->handles == 0 && !poll(*child))
        processes.detached.push_back(child->pid);
    reapDetached(processes);
    return TRUE_;
}

} // namespace win32
