// The version reader of program files: the input is the file.
#include "FuzzSupport.h"

#include "platform/win32/FileVersion.h"

#include <fstream>
#include <vector>

using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One path serves the whole run, and each input overwrites the file left by the one before.
    static const std::string file = privateFolder() + "/program.exe";
    {
        // The inner scope closes the stream, so all bytes are written out before the reader opens
        // the path.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    win32::DWORD handle = 0;
    const win32::DWORD blockSize = win32::GetFileVersionInfoSizeA(file.c_str(), &handle);
    if (blockSize == 0)
        return 0;
    std::vector<unsigned char> block(blockSize);
    if (!win32::GetFileVersionInfoA(file.c_str(), handle, blockSize, block.data()))
        return 0;
    void* found = nullptr;
    win32::UINT length = 0;
    if (win32::VerQueryValueA(block.data(), "\\", &found, &length)) {
        const auto* begin = static_cast<const unsigned char*>(found);
        // The answer is a pointer into block, not a copy, so both its start and its end are
        // checked against the buffer.
        require(begin >= block.data() && begin + length <= block.data() + block.size(), "the answer lies in the block");
        require(length >= sizeof(win32::VS_FIXEDFILEINFO), "the fixed part is whole");
    }
    return 0;
}
