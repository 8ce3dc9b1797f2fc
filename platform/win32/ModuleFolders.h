#pragma once
// Where the running program and its component libraries live, as native paths without
// a trailing slash. "" when the system cannot tell.
#include <optional>
#include <string>

namespace win32 {

// The running executable's full path and folder (the "program folder"). While a
// ScopedProgramFolder is alive, the program answers as if it lived in that folder.
std::string programPath();
std::string programFolder();

// For the life of the object, the running program's folder is `folder` (no trailing slash):
// programFolder(), programPath() and GetModuleFileName for the program answer from it, so a
// program's code tested inside a test's own process finds the files it keeps beside itself
// in the test's folder. Only code sets it; nothing reads it from the environment. Scopes nest:
// the previous folder comes back when the object goes.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(std::string folder);
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

private:
    std::optional<std::string> m_previous;
};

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
