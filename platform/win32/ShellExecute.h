#pragma once
// ShellExecuteA: opens a file the way the shell would. There is no association table here:
//   - a program file (named *.exe, *.com, *.bat or *.cmd, or an executable file without an
//     extension) is started through CreateProcessA with the parameters appended to its quoted
//     name, so they are split by the Windows command-line rules and never reach a shell;
//   - any other file, and a folder, is handed to the desktop's opener, "xdg-open", started the
//     same way with the native path as its one argument; the parameters are not used.
// The verbs "open" and "explore" (and none) both open; other verbs are not known.
// Nothing is waited for. A relative file is looked for in `directory` (when given, else the
// current folder); a bare program name that is not there is looked for along PATH. The
// program starts in `directory` when one is given. Paths are Windows paths (nativePath).
#include "platform/win32/WindowHooks.h"

#include <cstdint>

namespace win32 {

using HINSTANCE = intptr_t;

// The shell's answers: above 32 is success.
namespace shell {
constexpr HINSTANCE SE_ERR_FNF = 2;
constexpr HINSTANCE SE_ERR_PNF = 3;
constexpr HINSTANCE SE_ERR_ACCESSDENIED = 5;
constexpr HINSTANCE SE_ERR_OOM = 8;
constexpr HINSTANCE ERROR_BAD_FORMAT = 11;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;
constexpr HINSTANCE STARTED = 42;
} // namespace shell

constexpr int SW_SHOWNORMAL = 1;

// 2 for a missing file, 3 for a missing folder (of the file or `directory`), 5 for a program
// that may not be run, 11 for a file that is not a program, 31 for an unknown verb or when no
// opener can be started; 42 when the program or the opener was started.
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters, const char* directory,
                        int showCommand);

} // namespace win32
