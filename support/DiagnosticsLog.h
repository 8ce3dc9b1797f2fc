#pragma once
// The library's diagnostics log, the call context's own Log. The registry value "LogMode"
// under "HKEY_CURRENT_USER\Software\QuorVAne\Brannoc\1.0\Diagnostics", read through the
// context (so its expansion and override maps apply), switches it: bit 0 appends the line to
// "C:\brannoc1_0.log", bit 1 hands it to the debug-output sink. With 0 (or no value) nothing
// else is done: neither the clock nor the file is touched.
//
// A line: the current system time as a decimal FILETIME count, then the message, the number,
// the two texts and the second number, separated by tabs, ended by CR LF. The file is opened
// for appending and closed on every call, created private (0600) when missing, and never
// through a symbolic link; a file that cannot be opened or written is skipped silently.
// Lines from several threads or processes are not coordinated.
#include "support/iCallContext.h"

#include <string>

namespace bn {

// A "LogMode" that is not a 32-bit number throws to the caller, as the registry read does.
void WriteDiagnosticsLog(iCallContext& context, const char* message, int32_t number, const char* text1,
                         const char* text2, int32_t number2);

// Where the log goes, as the library names it.
inline constexpr const char* kDiagnosticsLogPath = "C:\\brannoc1_0.log";

} // namespace bn
