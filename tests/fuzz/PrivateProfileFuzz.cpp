// The settings-file reader: the input is the file text, a section, a key and a number text, cut
// at NUL bytes.
#include "FuzzSupport.h"

#include "launcher/TIniFile.h"
#include "platform/win32/PrivateProfile.h"

#include <fstream>

using namespace quorvane::fuzz;

// Writes the first part to a private file, then reads it through the profile calls and TIniFile
// with the same section and key, so both readers meet the same bytes. The number part bypasses the
// file and goes straight to StrToIntDef.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string_view> input = parts(bytes(data, size), 4);
    static const std::string file = privateFolder() + "/cdsetup.ini";
    {
        // The inner block closes the stream, flushing the text before the readers open the file by
        // name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(input[0].data(), static_cast<std::streamsize>(input[0].size()));
    }
    const std::string section(input[1]);
    const std::string key(input[2]);
    char buffer[64];
    const win32::DWORD length =
        win32::GetPrivateProfileStringA(section.c_str(), key.c_str(), "default", buffer, sizeof buffer, file.c_str());
    require(length < sizeof buffer && buffer[length] == '\0', "the value fits its buffer with its terminator");
    for (win32::DWORD i = 0; i < length; ++i)
        require(buffer[i] != '\n', "a value never spans lines");
    win32::GetPrivateProfileIntA(section.c_str(), key.c_str(), 7, file.c_str());

    const TIniFile ini(file);
    require(ini.ReadString(section, key, "d").size() <= 2047, "values are at most 2047 bytes");
    const std::string number(input[3]);
    // 12345 doubles as the failure mark, so a result equal to it skips the check; "12z" passes
    // only by giving 12345.
    const int value = TIniFile::StrToIntDef(number, 12345);
    if (value != 12345 && !number.empty())
        require(number.find_first_not_of(" +-$0123456789abcdefABCDEFxX") == std::string::npos,
                "only number text converts");
    return 0;
}
