#pragma once
// Where the running program and its component libraries live, as native paths without
// a trailing slash. "" when the system cannot tell.
#include <string>

namespace win32 {

// The running executable's full path and folder (the "program folder").
std::string programPath();
std::string programFolder();

// The full path and folder of the executable or shared library that holds `symbol`:
// a component passes the address of one of its own functions or variables.
std::string componentPath(const void* symbol);
std::string componentFolder(const void* symbol);

// Function addresses do not convert to data pointers on their own.
template <class R, class... Args>
std::string componentFolder(R (*function)(Args...))
{
    return componentFolder(reinterpret_cast<const void*>(function));
}

} // namespace win32
