/*
 * Reads the mode first, then composes one line and hands it to the sinks whose bits are set.
 * Failures to open or write the file end in a quiet return, so they do not reach the caller.
 */
#include "support/DiagnosticsLog.h"

#include "support/SystemHelpers.h"

#include "platform/win32/Paths.h"
#include "platform/win32/SystemTime.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace bn {

namespace {

constexpr const char* kSwitchKey = "HKEY_CURRENT_USER\\Software\\QuorVAne\\Brannoc\\1.0\\Diagnostics";
constexpr uint32_t kToFile = 1;
constexpr uint32_t kToDebugOutput = 2;

std::string composeLine(const char* message, int32_t number, const char* text1, const char* text2, int32_t number2)
{
    win32::FILETIME now{};
    win32::GetSystemTimeAsFileTime(&now);
    // The two 32-bit halves are joined before printing: high 1 and low 5 give 4294967301.
    const uint64_t count = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // A std::string must not be built from null; an empty field also keeps the number of tabs
    // constant.
    auto text = [](const char* t) { return std::string(t ? t : ""); };
    return std::to_string(count) + "\t" + text(message) + "\t" + std::to_string(number) + "\t" + text(text1) + "\t"
        + text(text2) + "\t" + std::to_string(number2);
}

void appendLine(const std::string& line)
{
    const std::string path = win32::nativePath(kDiagnosticsLogPath);
    if (path.empty())
        return;
    const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const std::string record = line + "\r\n";
    const char* next = record.data();
    size_t left = record.size();
    while (left > 0) {
        const ssize_t written = ::write(file, next, left);
        // An interrupted write stored nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // Zero also ends the loop, which could otherwise spin without progress.
        if (written <= 0)
            break;
        // A write may take only part of the record; the next one continues after it.
        next += written;
        left -= static_cast<size_t>(written);
    }
    ::close(file);
}

} // namespace

void WriteDiagnosticsLog(iCallContext& context, const char* message, int32_t number, const char* text1,
                         const char* text2, int32_t number2)
{
    const uint32_t mode = context.GetRegDWordValue(kSwitchKey, "LogMode", 0, 0, 0);
    if (mode == 0)
        return;
    // Composed once, so with mode 3 both sinks show the same time.
    const std::string line = composeLine(message, number, text1, text2, number2);
    if (mode & kToFile)
        appendLine(line);
    if (mode & kToDebugOutput)
        DebugOutputText(line.c_str());
}

} // namespace bn
