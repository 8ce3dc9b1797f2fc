#pragma once
// The user's private temporary folder, what %TEMP% names: <TMPDIR>/quorvane-<uid>
// (TMPDIR when it is an absolute path, else /tmp), mode 0700. The parent is usually
// shared and world-writable, so a folder found there is used only when it is a real
// folder (not a symbolic link) owned by this user; group and other rights on it are
// taken away.
#include <string>

namespace win32 {

// The folder's native path, created when missing; "" (and the reason in `error`) when a
// folder of that name cannot be made or is not safe to use.
std::string tempFolder(std::string* error = nullptr);

} // namespace win32
