/*
 * Picks the log folder: the environment's choice, then the program's folder if writable, then the
 * user's own.
 */
#include "listener/shell/LogFolder.h"

#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Paths.h"

#include <cstdlib>
#include <unistd.h>

namespace listener {

std::string logFolder()
{
    // A variable that is set but empty counts as not set.
    if (const char* chosen = std::getenv("QUORVANE_LOG_FOLDER"); chosen && *chosen)
        return chosen;
    const std::string program = win32::programFolder();
    if (!program.empty() && ::access(program.c_str(), W_OK) == 0)
        return program;
    const std::string perUser = win32::userDataFolder();
    win32::makePrivateFolders(perUser);
    return perUser;
}

} // namespace listener
