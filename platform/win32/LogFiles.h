#pragma once
// Where the logs that a program or component keeps beside itself are written, and how they
// are opened.
#include <string>
#include <string_view>

namespace win32 {

// The folder for a log that belongs beside `besideFolder` (a program or component folder):
//   - the environment variable QUORVANE_LOG_FOLDER when it is set and not empty (created 0700
//     when missing, once a process: a log whose folder went since is created again with it by
//     appendToLogFile), so tests and scripts keep every log of their processes in a folder of
//     their own;
//   - else `besideFolder` when it can be written;
//   - else this system's per-user data folder (userDataFolder(), created as above),
//     since an installed program's folder is usually read-only.
std::string logFolder(const std::string& besideFolder);

// Opens `path` for appending, creating it with mode 0600. A link planted under the name is not
// followed (O_NOFOLLOW) and the descriptor is not inherited by child programs (O_CLOEXEC).
// -1 with errno set when it cannot be opened.
int openLogFile(const std::string& path);

// Which step of an append failed.
enum class LogAppendFailure { None, Open, Write };

// Appends `bytes` to the log file `path` in one open-write-close, opened as openLogFile opens
// it. When this call creates the file, `headerIfNew` is written before the bytes, in the same
// write. A file that cannot be created because its folder, one that logFolder made, went
// since is created again with the folder. False when the file could not be opened or written in full; `failure`, when
// given, says which.
bool appendToLogFile(const std::string& path, std::string_view bytes, std::string_view headerIfNew = {},
                     LogAppendFailure* failure = nullptr);

} // namespace win32
