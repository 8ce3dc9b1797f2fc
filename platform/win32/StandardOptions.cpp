/*
 * Answers the help and version options on standard output, with the program's name and usage text
 * supplied by the caller.
 */
#include "platform/win32/StandardOptions.h"

#include <iostream>

namespace win32 {

std::string_view systemVersion()
{
    return QUORVANE_VERSION;
}

bool answeredStandardOption(int argc, char* const argv[], std::string_view program, std::string_view usage)
{
    // argc counts the program name too, so 2 means exactly one argument; "--help x" is left to the
    // program.
    if (argc != 2 || !argv[1])
        return false;
    const std::string_view option = argv[1];
    if (option == "--help" || option == "-h") {
        std::cout << usage << "\n--help, -h   shows this text\n--version    shows the version\n" << std::flush;
        return true;
    }
    if (option == "--version") {
        std::cout << program << " (Quorvane) " << systemVersion() << std::endl;
        return true;
    }
    return false;
}

} // namespace win32
