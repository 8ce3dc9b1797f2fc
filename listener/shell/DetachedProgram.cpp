/*
 * Starts a program from its command line without keeping any hold on it, and raises VB errors for
 * the system's failures.
 */
#include "listener/shell/DetachedProgram.h"

#include "platform/vb/Error.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Process.h"

#include <string>

namespace listener {

namespace {

constexpr win32::DWORD UseShowWindow = 1;
constexpr win32::DWORD FileNotFound = 2;
constexpr win32::DWORD PathNotFound = 3;

} // namespace

void startDetached(const QString& commandLine, win32::WORD showWindow)
{
    if (commandLine.trimmed().isEmpty())
        throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
    // The call takes a writable buffer, so it gets a copy rather than the caller's text.
    std::string command = commandLine.toStdString();
    // Without this flag the system would ignore showWindow.
    const win32::STARTUPINFOA startup{sizeof(win32::STARTUPINFOA), UseShowWindow, showWindow};
    win32::PROCESS_INFORMATION started{};
    if (!win32::CreateProcessA(nullptr, command.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, &startup, &started)) {
        // Read at once, before another system call can replace the reason.
        const win32::DWORD reason = win32::GetLastError();
        if (reason == FileNotFound || reason == PathNotFound)
            throw vb::Error(53, QStringLiteral("File not found"));
        throw vb::Error(5, QStringLiteral("Invalid procedure call or argument (system error %1)").arg(reason));
    }
    // Nobody waits for it: the handles go at once and the program runs on.
    win32::CloseHandle(started.hThread);
    win32::CloseHandle(started.hProcess);
}

} // namespace listener
