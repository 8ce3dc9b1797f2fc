#pragma once
// The options every program of the system answers before it does anything else, as programs
// on Linux do: --help (or -h) prints how the program is used, --version its name and the
// system's version, both on standard output. Neither needs a display, a registry store or a
// settings file.
#include <string_view>

namespace win32 {

// The system's version, as the build names it ("3.6.2").
std::string_view systemVersion();

// True when the program's only argument is --help, -h or --version: it has been answered, and
// the program ends with 0. Any other command line is left to the program. `usage` ends with a
// line break.
bool answeredStandardOption(int argc, char* const argv[], std::string_view program, std::string_view usage);

} // namespace win32
