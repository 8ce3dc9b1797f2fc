#pragma once
#include "platform/win32/Types.h"

#include <QString>

namespace listener {

// How the started program's first window is to be shown (the system's show-window codes).
inline constexpr win32::WORD HiddenWindow = 0;
inline constexpr win32::WORD NormalWindow = 1;

// Starts the program that `commandLine` names, split by the Windows command-line rules and
// never handed to a shell, and lets it run on its own. Raises VB's 5 for an empty command line
// and 53 when the program is not there; other failures raise 5 with the system's reason.
void startDetached(const QString& commandLine, win32::WORD showWindow);

} // namespace listener
