/*
 * Compares each point reached with a name read once from the environment; SIGKILL runs no handlers
 * or destructors.
 */
#include "platform/win32/FaultPoints.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifdef QUORVANE_FAULT_POINTS

namespace win32 {

void killedHereForTests(const char* point)
{
    static const char* const chosen = std::getenv("QUORVANE_KILL_AT");
    if (chosen && *chosen && std::strcmp(chosen, point) == 0)
        ::kill(::getpid(), SIGKILL);
}

} // namespace win32

#endif
