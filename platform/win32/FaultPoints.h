#pragma once
// Fault seam for the tests that stop a program at a chosen moment: the environment variable
// QUORVANE_KILL_AT names one point; the process that reaches that point is killed there with
// SIGKILL, as a stop from outside at that moment would kill it. Unset, nothing happens.
namespace win32 {

void killedHereForTests(const char* point);

} // namespace win32
