// The registry store: key path NUL value name NUL data, the first byte of the input giving the
// value's type. A value written is read back type and byte for byte.
#include "FuzzSupport.h"

#include "platform/win32/Registry.h"

#include <string>
#include <vector>

using namespace quorvane::fuzz;
using namespace win32;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    privateFolder();
    if (size == 0)
        return 0;
    const DWORD type = data[0] % 12;
    const auto part = parts(bytes(data + 1, size - 1), 3);
    const std::string path = "Software\\Fuzz\\" + std::string(part[0]);
    const std::string name(part[1]);
    // Names end at their first NUL, as the calls take C strings.
    if (path.find('\0') != std::string::npos || name.find('\0') != std::string::npos)
        return 0;

    HKEY key{};
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, regoption::REG_OPTION_NON_VOLATILE,
                        access::KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != 0)
        return 0;
    const auto* written = reinterpret_cast<const BYTE*>(part[2].data());
    if (RegSetValueExA(key, name.c_str(), 0, type, written, static_cast<DWORD>(part[2].size())) == 0) {
        DWORD readType = 0;
        DWORD readSize = 0;
        require(RegQueryValueExA(key, name.c_str(), nullptr, &readType, nullptr, &readSize) == 0, "the value is there");
        std::vector<BYTE> read(readSize);
        require(RegQueryValueExA(key, name.c_str(), nullptr, &readType, read.data(), &readSize) == 0, "it reads");
        require(readType == type, "the type reads back");
        require(std::string_view(reinterpret_cast<const char*>(read.data()), readSize) == part[2],
                "the bytes read back");
    }
    RegCloseKey(key);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Fuzz");
    return 0;
}
