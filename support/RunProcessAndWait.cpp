/*
 * Launches a child process and polls it on the calling thread until it ends, the callback asks to
 * stop or the time-out passes. Each round asks the child first, then the callback, then drains the
 * thread's window messages, and only then tests the time-out and yields. The callback gets the
 * start tick with each cancel check.
 */
#include "support/RunProcessAndWait.h"

#include "platform/win32/MessagePump.h"
#include "platform/win32/Process.h"
#include "platform/win32/TickCount.h"
#include "support/ArrayPtr.h"
#include "support/ChkHelpers.h"
#include "support/RegistryHelpers.h"

namespace bn {

namespace {

// Closes the thread handle, then the process handle, on every way out of the wait.
class ProcessHandles {
public:
    explicit ProcessHandles(const win32::PROCESS_INFORMATION& info) : m_Info(info) { }
    ~ProcessHandles()
    {
        win32::CloseHandle(m_Info.hThread);
        win32::CloseHandle(m_Info.hProcess);
    }
    ProcessHandles(const ProcessHandles&) = delete;
    ProcessHandles& operator=(const ProcessHandles&) = delete;

private:
    win32::PROCESS_INFORMATION m_Info;
};

} // namespace

std::string BuildProcessCommandLine(iVirtStr* program, iVirtStr* arguments)
{
    std::string line = "\"";
    line += program->GetNarrow();
    line += '"';
    // Null and empty arguments both leave just the quoted program, without a trailing blank.
    if (arguments && !arguments->IsEmpty()) {
        line += ' ';
        line += arguments->GetNarrow();
    }
    return line;
}

DWORD RunProcessAndWait(iVirtStr* program, iVirtStr* arguments, iProcessCallBack* callback, DWORD timeout)
{
    // Taken before the launch, so the time spent creating the process counts towards the time-out.
    const DWORD start = win32::GetTickCount();
    win32::STARTUPINFOA startup{};
    win32::GetStartupInfoA(&startup);

    const std::string line = BuildProcessCommandLine(program, arguments);
    ArrayPtr<char> commandLine;
    // One more than the text for its terminating zero, which is exactly what CopyChecked demands.
    // The copy exists because CreateProcessA takes a writable buffer.
    const auto capacity = static_cast<uint32_t>(line.size() + 1);
    CopyChecked(commandLine.Allocate(capacity), line.c_str(), capacity);

    win32::PROCESS_INFORMATION info{};
    ChkWin(win32::CreateProcessA(nullptr, commandLine.Get(), nullptr, nullptr, win32::FALSE_, 0, nullptr, nullptr,
                                 &startup, &info));
    // Built only after ChkWin has passed, so a failed launch leaves no handles to close.
    const ProcessHandles handles(info);

    callback->Progress("Process Created", "", 0);
    if (const int stop = callback->CheckCancel(iProcessCallBack::kPollingPass, start))
        return static_cast<DWORD>(stop);
    for (;;) {
        // Ended first, then its code: a child may end with the code that also means
        // "still running".
        const DWORD state = win32::WaitForSingleObject(info.hProcess, 0);
        ChkWin(static_cast<BOOL>(state != win32::WAIT_FAILED));
        DWORD exitCode = 0;
        ChkWin(win32::GetExitCodeProcess(info.hProcess, &exitCode));
        if (state == win32::WAIT_OBJECT_0)
            return exitCode;

        if (const int stop = callback->CheckCancel(iProcessCallBack::kPollingPass, start))
            return static_cast<DWORD>(stop);
        while (win32::DispatchOnePending()) {
            // Asked after each message, so a long queue cannot hold back a stop.
            if (const int stop = callback->CheckCancel(iProcessCallBack::kMessageDispatched, start))
                return static_cast<DWORD>(stop);
        }
        if (const int stop = callback->CheckCancel(iProcessCallBack::kPollingPass, start))
            return static_cast<DWORD>(stop);
        callback->Progress("Sleeping - Waiting for termination", "", 0);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // gives 0x200, or 512 ms.
        if (timeout != 0 && win32::GetTickCount() - start >= timeout)
            return kProcessTimedOut;
        win32::Sleep(0);
    }
}

} // namespace bn
