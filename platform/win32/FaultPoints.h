#pragma once
// Fault seam for the tests that stop a program at a chosen moment: the environment variable
// QUORVANE_KILL_AT names one point; the process that reaches that point is killed there with
// SIGKILL, as a stop from outside at that moment would kill it. Unset, nothing happens.
//
// The seam exists only in builds configured with QUORVANE_FAULT_POINTS (the ci preset, whose
// tests use it); everywhere else a point compiles to nothing, so no shipped program can be
// stopped through its environment.
namespace win32 {

#ifdef QUORVANE_FAULT_POINTS
void killedHereForTests(const char* point);
#else
inline void killedHereForTests(const char*)
{
}
#endif

} // namespace win32
