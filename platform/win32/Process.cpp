/*
 * Starts child processes from Windows-style command lines and follows them through numeric handles
 * until their exit codes are known. One table, guarded by its mutex, maps handles to shared Child
 * records; the calls that query, wait and close look children up there and collect their status
 * with waitpid. A child that still runs when its last handle closes is kept by pid, and later
 * calls reap it. Exit codes too large for a normal exit status travel through a pipe: ExitProcess
 * writes the code in the child and record reads it in the parent.
 */
#include "platform/win32/Process.h"

#include "platform/win32/LastError.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Security.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace win32 {

namespace {

// The variable's value has the form "descriptor:parent pid"; a parent with pid 1234 passes
// "3:1234".
constexpr const char* kExitReportVariable = "QUORVANE_EXIT_REPORT";
constexpr int kExitReportDescriptor = 3;

// One started process, shared by the handles that refer to it. It owns the pipe's read end and
// closes it on destruction, hence no copying.
struct Child {
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (report >= 0)
            ::close(report);
    }

    pid_t pid = 0;
    bool ended = false;
    bool lost = false; // reaped by someone else: it ended, its code is unknown
    // Holds STILL_ACTIVE until record stores the final code, so a query on a running child can
    // return this field as it is.
    DWORD exitCode = STILL_ACTIVE;
    // Counts the table entries that refer to this child; when it reaches 0, CloseHandle either
    // reaps the child or detaches it.
    int handles = 0;
    int report = -1; // the read end of the child's exit report
};

struct HandleEntry {
    std::shared_ptr<Child> child;
};

// The mutex guards the map, the counter, the detached list and the Child records reached through
// them; the helpers that take a table or a Child expect the caller to hold it.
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

// A child killed by signal 9 gets SIGNALLED_EXIT_BASE + 9, which tells it apart from one that
// exited with 9.
DWORD exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return SIGNALLED_EXIT_BASE + static_cast<DWORD>(WTERMSIG(status));
    return STILL_ACTIVE;
}

// The code that an ended child wrote to its exit report, if it wrote a whole one.
std::optional<DWORD> reportedCode(int report)
{
    unsigned char bytes[4];
    ssize_t got;
    do {
        got = report >= 0 ? ::read(report, bytes, sizeof bytes) : -1;
    } while (got < 0 && errno == EINTR);
    // The pipe is non-blocking, so a child that wrote nothing does not stall the parent, even if
    // another process still holds the write end. Anything but exactly four bytes counts as no
    // report.
    if (got != static_cast<ssize_t>(sizeof bytes))
        return std::nullopt;
    // The low byte comes first, as ExitProcess writes it: 0x2C, 0x01, 0, 0 is 300.
    return DWORD{bytes[0]} | DWORD{bytes[1]} << 8 | DWORD{bytes[2]} << 16 | DWORD{bytes[3]} << 24;
}

// Records what waitpid answered for the child; false when it still runs.
bool record(Child& child, pid_t answer, int status)
{
    // Three answers are possible: the pid when the child changed state, 0 from a WNOHANG call
    // while it runs, and -1 on failure. The failure branch reads errno, so it must still hold
    // waitpid's error on entry.
    if (answer == child.pid) {
        DWORD code = exitCodeOf(status);
        // This status normally says that the real code is in the pipe. A child that ends with it
        // but left no report keeps it as its plain exit code.
        if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_CODE_DOES_NOT_FIT) {
            if (const std::optional<DWORD> reported = reportedCode(child.report))
                code = *reported;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            child.ended = true;
            child.exitCode = code;
            if (child.report >= 0)
                ::close(child.report);
            child.report = -1;
        }
    } else if (answer < 0 && errno == ECHILD) {
        child.ended = true;
        child.lost = true;
    }
    return child.ended;
}

// Collects the child's status without blocking and tells whether it has ended. An ended child is
// not waited for again, because the system may already have given its pid to another process.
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

// Collects children that no handle refers to, so that they do not stay zombies. An entry leaves
// the list once it is reaped or when the system no longer knows it as our child.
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

// Every call makes a new number, even for a child that already has one, and raises the count that
// CloseHandle lowers.
HANDLE addHandle(ProcessTable& processes, const std::shared_ptr<Child>& child)
{
    const uint32_t number = processes.next++;
    processes.handles[number] = HandleEntry{child};
    ++child->handles;
    return HANDLE{number};
}

// Takes the error number that posix_spawn returns directly, not errno. Errors without a case of
// their own become ACCESS_DENIED.
DWORD spawnFailure(int error)
{
    switch (error) {
    case ENOENT: return error::FILE_NOT_FOUND;
    case ENOTDIR: return error::PATH_NOT_FOUND;
    case ENOEXEC: return error::BAD_EXE_FORMAT;
    case ENOMEM: return error::NOT_ENOUGH_MEMORY;
    default: return error::ACCESS_DENIED;
    }
}

// posix_spawn's settings for a clean child: default signal handling, nothing blocked, none
// of our descriptors but the standard three and the exit report, and the requested current
// directory.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawnattr_init(&m_attributes);
        posix_spawn_file_actions_init(&m_actions);
        // Ignored signals and the signal mask would otherwise pass to the child through exec. The
        // flags below are needed too: without them posix_spawn disregards both sets.
        sigset_t all;
        sigset_t none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
        // After a successful spawn only the write end is left here, since the read end was handed
        // over. Closing it leaves the parent with no writer of its own on the pipe.
        for (const int fd : m_report) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    // Must come before spawn, which uses the actions recorded so far. Returns 0 or an error
    // number.
    int changeDirectory(const std::string& folder)
    {
        return posix_spawn_file_actions_addchdir_np(&m_actions, folder.c_str());
    }

    // Starts the child; on success the read end of its exit report is handed to the caller
    // (-1 when no pipe could be made: the child then reports through its status alone).
    int spawn(pid_t* pid, const std::string& program, bool searchPath, const std::vector<std::string>& arguments,
              int* report)
    {
        std::vector<std::string> environment;
        const std::string variable = std::string(kExitReportVariable) + "=";
        // An inherited entry describes the pipe between this process and its own parent, so it is
        // dropped before the child gets one of its own.
        for (char** entry = environ; entry && *entry; ++entry) {
            if (std::strncmp(*entry, variable.c_str(), variable.size()) != 0)
                environment.emplace_back(*entry);
        }
        if (openReport()) {
            // The write end moves to descriptor 3; every other descriptor of ours is closed.
            posix_spawn_file_actions_adddup2(&m_actions, m_report[1], kExitReportDescriptor);
            // The order matters: the copy to descriptor 3 must be made before everything from 4
            // upwards, including the original write end, is closed.
            posix_spawn_file_actions_addclosefrom_np(&m_actions, kExitReportDescriptor + 1);
            environment.push_back(variable + std::to_string(kExitReportDescriptor) + ":" + std::to_string(getpid()));
        } else {
            posix_spawn_file_actions_addclosefrom_np(&m_actions, kExitReportDescriptor);
        }
        // These arrays only point into `arguments` and `environment`, so neither may change or go
        // away before the spawn call returns. Both end with the null pointer that exec expects.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const int failure = searchPath
            ? posix_spawnp(pid, program.c_str(), &m_actions, &m_attributes, argv.data(), envp.data())
            : posix_spawn(pid, program.c_str(), &m_actions, &m_attributes, argv.data(), envp.data());
        if (failure == 0) {
            *report = m_report[0];
            // Marking the end as given away keeps the destructor from closing a descriptor that
            // the caller now owns.
            m_report[0] = -1;
        }
        return failure;
    }

private:
    // A pipe whose write end is above the descriptors the child keeps, so that moving it to
    // descriptor 3 always makes a fresh, inheritable copy.
    bool openReport()
    {
        int ends[2];
        // O_CLOEXEC keeps both ends out of programs started elsewhere in this process; the copy
        // that dup2 makes in the child does not carry the flag.
        if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        m_report[0] = ends[0];
        // Takes the lowest free descriptor from 4 upwards, which shares the non-blocking mode of
        // the original end.
        m_report[1] = fcntl(ends[1], F_DUPFD_CLOEXEC, kExitReportDescriptor + 1);
        ::close(ends[1]);
        return m_report[1] >= 0;
    }

    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_actions;
    int m_report[2] = {-1, -1};
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

// Splits a command line by the Windows rules, where the program name and the arguments after it
// are parsed differently. An empty or blank line gives an empty list. For "C:\a b\x.exe" in quotes
// followed by /q, the parts are C:\a b\x.exe and /q.
std::vector<std::string> splitCommandLine(std::string_view line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size())
        return arguments;

    std::string program;
    // Backslashes have no special meaning in the program name, so a path ending in one does not
    // escape the closing quote. A name without a closing quote takes the rest of the line.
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
        // A blank ends the argument only outside quotes. Quotes may open and close in
        // mid-argument, so a"b c"d is the single argument ab cd.
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            size_t slashes = 0;
            while (i < line.size() && line[i] == '\\')
                ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                // Before a quote each pair of backslashes stands for one, and an odd one left over
                // makes the quote literal: three backslashes and a quote give one backslash and a
                // quote.
                argument.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    argument += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    // Two quotes in a row inside a quoted part give one literal quote and the part
                    // stays open, so "a""b" becomes a"b.
                    argument += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Backslashes not followed by a quote are all kept, so ordinary paths need no
                // doubling. The check below is repeated because the run may have ended at a blank
                // or at the end of the line.
                argument.append(slashes, '\\');
                if (i < line.size() && (quoted || !isBlank(line[i])))
                    argument += line[i++];
            }
        }
        // An empty pair of quotes reaches this point with no text and is kept as an empty
        // argument.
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

// The security attributes, inherit flag, creation flags and startup information are ignored. A
// custom environment is refused, so the child gets this process's environment with the exit report
// entry replaced or removed.
BOOL CreateProcessA(const char* applicationName, char* commandLine, const void*, const void*, BOOL, DWORD,
                    const void* environment, const char* currentDirectory, const STARTUPINFOA*,
                    PROCESS_INFORMATION* processInformation)
{
    if ((!applicationName && !commandLine) || environment || !processInformation) {
        SetLastError(error::INVALID_PARAMETER);
        return FALSE_;
    }
    std::vector<std::string> arguments = splitCommandLine(commandLine ? commandLine : "");
    // The command line supplies argument zero when it has one; otherwise the application name
    // takes its place.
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
    // A name without a separator stays as it is and is searched for in PATH; any other is mapped
    // to a native path first.
    const bool named = program.find_first_of("\\/") != std::string::npos;
    const std::string file = named ? nativePath(program) : program;
    if (file.empty()) {
        SetLastError(error::FILE_NOT_FOUND);
        return FALSE_;
    }

    ProcessTable& processes = table();
    // Held across the spawn and the registration, so other threads see the table either without
    // the child or with both its handles.
    std::lock_guard lock(processes.mutex);
    reapDetached(processes);
    pid_t pid = 0;
    int report = -1;
    if (const int failure = settings.spawn(&pid, file, !named, arguments, &report)) {
        SetLastError(spawnFailure(failure));
        return FALSE_;
    }
    auto child = std::make_shared<Child>();
    child->pid = pid;
    child->report = report;
    // Both handles share one Child, so its count starts at 2 and the caller has to close both.
    processInformation->hProcess = addHandle(processes, child);
    processInformation->hThread = addHandle(processes, child);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    // There is no separate thread id to report, so the process id stands in for it.
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE_;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    ProcessTable& processes = table();
    std::lock_guard lock(processes.mutex);
    reapDetached(processes);
    const auto child = childOf(processes, process);
    // The null checks come before poll, which needs a child. A child whose status was collected
    // elsewhere has no known code, so the call fails instead of giving STILL_ACTIVE for a process
    // that ended.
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
            // The blocking wait runs without the lock so that other threads can go on using the
            // table. The local shared pointer keeps the child's record alive even if its handles
            // are closed meanwhile.
            lock.unlock();
            int status = 0;
            pid_t answer;
            do {
                answer = waitpid(pid, &status, 0);
            } while (answer < 0 && errno == EINTR);
            const int waitError = errno;
            lock.lock();
            // Another thread may have reaped the child and stored its code during the wait. Our
            // waitpid then fails with ECHILD, and recording that would mark a known code as lost.
            if (!child->ended) {
                // Taking the lock may change errno, which record reads to recognise ECHILD.
                errno = waitError;
                record(*child, answer, status);
            }
        }
        return WAIT_OBJECT_0;
    }
    // With 0 milliseconds the child is polled once, and the call times out at once if it still
    // runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!poll(*child)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return WAIT_TIMEOUT;
        // The lock is free during each one-millisecond sleep, so a timed wait does not hold up
        // other calls.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    // Token handles are tried first, and only a handle not closed there is looked up among the
    // processes.
    if (closeTokenHandle(handle))
        return TRUE_;
    ProcessTable& processes = table();
    std::lock_guard lock(processes.mutex);
    const auto found = processes.handles.find(static_cast<uint32_t>(handle));
    if (found == processes.handles.end()) {
        SetLastError(error::INVALID_HANDLE);
        return FALSE_;
    }
    // This copy keeps the child alive after its entry is erased, as the count and the pid are
    // still needed below.
    const auto child = found->second.child;
    processes.handles.erase(found);
    // Closing the first of two handles only lowers the count to 1. On the last one, poll reaps a
    // child that has ended, and a running one goes to the detached list.
    if (--child->handles == 0 && !poll(*child))
        processes.detached.push_back(child->pid);
    reapDetached(processes);
    return TRUE_;
}

// Ends the program with a code of full width. Codes below EXIT_CODE_DOES_NOT_FIT pass through the
// normal exit status; larger ones go to the pipe, and that status tells the parent to read them
// there.
void ExitProcess(DWORD code)
{
    if (code < static_cast<DWORD>(EXIT_CODE_DOES_NOT_FIT))
        std::exit(static_cast<int>(code));
    // Reported only to the parent that started this program and named itself.
    if (const char* report = std::getenv(kExitReportVariable)) {
        int fd = -1;
        long parent = 0;
        struct stat status { };
        // The variable may have come down from an older ancestor, or the descriptor may have been
        // reused since. The code is written only if the named parent is the current one and the
        // descriptor is a pipe.
        if (std::sscanf(report, "%d:%ld", &fd, &parent) == 2 && parent == static_cast<long>(getppid()) && fd >= 0
            && fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
            // Low byte first, as reportedCode puts it together: 300 is sent as 0x2C, 0x01, 0, 0.
            const unsigned char bytes[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                            static_cast<unsigned char>(code >> 16),
                                            static_cast<unsigned char>(code >> 24)};
            [[maybe_unused]] const ssize_t written = ::write(fd, bytes, sizeof bytes);
        }
    }
    // Exiting comes after the write, so the report is already in the pipe when the parent sees
    // this status.
    std::exit(EXIT_CODE_DOES_NOT_FIT);
}

} // namespace win32
