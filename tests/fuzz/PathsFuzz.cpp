// Windows paths and command lines. The first byte chooses: 'p' nativePath of the rest, 'c'
// splitCommandLine of the rest.
#include "FuzzSupport.h"

#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"

#include <cctype>

using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string drives = (privateFolder(), win32::userDataFolder() + "/drives/");
    if (size == 0)
        return 0;
    const std::string_view rest = bytes(data + 1, size - 1);
    if (data[0] == 'p') {
        const std::string native = win32::nativePath(rest);
        require(native.find('\0') == std::string::npos, "a native path holds no NUL");
        // A drive path stays inside its drive's folder.
        const bool drive = rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]));
        if (!native.empty() && drive) {
            require(native.starts_with(drives), "a drive path maps into the drives folder");
            const std::string below = native.substr(drives.size());
            require(below.find("/../") == std::string::npos && !below.ends_with("/.."), "never above a drive root");
        }
    } else if (data[0] == 'c') {
        for (const std::string& argument : win32::splitCommandLine(rest))
            require(argument.size() <= rest.size(), "an argument is part of the command line");
    }
    return 0;
}
