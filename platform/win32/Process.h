#pragma once
// Starting programs and waiting for them, in the Win32 shape. A command line is never
// handed to a shell: it is split into arguments by the rules of the Windows C run-time
// (splitCommandLine) and the program is started directly. The child inherits none of the
// caller's descriptors but the standard three and the exit report.
//
// Exit codes: a Linux child ends with 0 to 255; one killed by a signal reports 0xC0000000
// plus the signal's number, as a Windows process that died of an exception reports a
// status of that range. A program of this system that ends through ExitProcess reports its
// whole 32-bit code (an installer's 1641 or 3010) through the exit report below.
//
// The exit report: every child gets, besides the standard three descriptors, the write end
// of a pipe as descriptor 3, named with the parent's process id in the environment variable
// QUORVANE_EXIT_REPORT ("3:<parent pid>"). ExitProcess writes a code that does not fit an
// exit status there (four bytes, least significant first) and ends with the status
// EXIT_CODE_DOES_NOT_FIT, which reads as a failure to any other parent. Only the direct child
// writes (its parent's id must match), so a grandchild that inherited both never reports.
//
// Children whose handles are closed while they run are not waited for by anybody else, so
// the calls of this file reap them as they end.
#include "platform/win32/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// A process or thread handle of this process; the null handle is 0.
enum class HANDLE : uint32_t {};
constexpr HANDLE NULL_HANDLE{0};

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD SIGNALLED_EXIT_BASE = 0xC0000000;
constexpr int EXIT_CODE_DOES_NOT_FIT = 255;

// How the child's first window is shown; kept for the caller, the child gets nothing of it.
struct STARTUPINFOA {
    DWORD cb;
    DWORD dwFlags;
    WORD wShowWindow;
};
void GetStartupInfoA(STARTUPINFOA* info);

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// Starts the program that the command line names first (or `applicationName` when given).
// A program named with a folder is that file, mapped by nativePath; a bare name is looked
// for along PATH. `currentDirectory` (null: the caller's) is a Windows path too. Only the
// caller's own environment is passed on (`environment` must be null); inheriting handles
// is not offered, and creation flags are ignored. On failure nothing was started and the
// last error tells why (2 not found, 5 not executable, 193 not a program, 87 a bad
// argument).
BOOL CreateProcessA(const char* applicationName, char* commandLine, const void* processAttributes,
                    const void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, const void* environment,
                    const char* currentDirectory, const STARTUPINFOA* startupInfo,
                    PROCESS_INFORMATION* processInformation);

// STILL_ACTIVE while the child runs. A child may itself end with 259, so "has it ended"
// is asked with WaitForSingleObject(process, 0), never by comparing the code.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// WAIT_OBJECT_0 once the child has ended, WAIT_TIMEOUT when it still runs after
// `milliseconds` (0: answer at once; INFINITE: wait for the end), WAIT_FAILED (last error
// 6) for a handle that is not a process's. A thread handle ends with its process.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Ends the calling program with a Windows exit code: a code of 0 to 254 is the exit status
// itself; any other code is reported to the parent (see the exit report above) and the
// status is EXIT_CODE_DOES_NOT_FIT. Standard streams are flushed as by std::exit.
[[noreturn]] void ExitProcess(DWORD code);

// Closing never touches the child. Token handles (Security.h) are closed here too.
BOOL CloseHandle(HANDLE handle);

// The arguments that the Windows C run-time makes of a command line. The program name
// (the first argument) runs to the next double quote when it starts with one, else to the
// first blank or tab. In the other arguments blanks and tabs separate outside double
// quotes; a double quote opens or closes quoting and "" inside quotes is a literal quote;
// 2n backslashes before a double quote give n backslashes, 2n+1 give n and a literal
// quote; other backslashes are literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

} // namespace win32
