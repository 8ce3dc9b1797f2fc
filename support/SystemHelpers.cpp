/*
 * Wraps system calls that exist in a wide and a narrow form, choosing between them with
 * IsNTFamily() at each call. Text from the narrow form is converted, so callers see wide text
 * either way. The module functions form a chain: the buffer-level call answers the full buffer
 * size when the name fills it, GetModuleFileNameStr enlarges the buffer until that stops, and
 * GetModuleDirectory cuts the folder from its result.
 */
#include "support/SystemHelpers.h"

#include "platform/win32/FileVersion.h"
#include "platform/win32/LastError.h"
#include "support/ArrayPtr.h"
#include "support/ChkHelpers.h"
#include "support/CreateVirtStr.h"
#include "support/CsConv.h"
#include "support/ThrowText.h"
#include "support/tPlatformInfo.h"

#include <algorithm>
#include <vector>

namespace bn {

namespace win {

DWORD GetModuleFileName(win32::HMODULE module, char16_t* buffer, DWORD size)
{
    if (IsNTFamily())
        return win32::GetModuleFileNameW(module, buffer, size);
    // A failed allocation or conversion ends in the same 0 and last error as a failed system call,
    // so callers test one result.
    try {
        ArrayPtr<char> narrow;
        narrow.Allocate(size_t{size} * 2);
        const DWORD got = win32::GetModuleFileNameA(module, narrow.Get(), size * 2);
        if (got == 0) {
            win32::SetLastError(kModuleNameFailure);
            return 0;
        }
        CsConv<char16_t> wide(narrow.Get(), got);
        const DWORD n = std::min<DWORD>(size, wide.GetLength());
        std::copy_n(wide.Get(), n, buffer);
        if (n != size)
            buffer[n] = u'\0';
        return n;
    } catch (...) {
        win32::SetLastError(kModuleNameFailure);
        return 0;
    }
}

BOOL GetUserName(char16_t* buffer, DWORD* size)
{
    if (IsNTFamily())
        return win32::GetUserNameW(buffer, size);
    // The narrow call overwrites *size, so the caller's capacity is kept for the later fit check.
    const DWORD remembered = *size;
    if (!win32::GetUserNameA(reinterpret_cast<char*>(buffer), size))
        return win32::FALSE_;
    // The narrow name lies in the caller's own buffer, so its wide form is built apart before that
    // buffer is overwritten.
    std::u16string name;
    try {
        CsConv<char16_t> wide(reinterpret_cast<const char*>(buffer));
        name.assign(wide.Get(), wide.GetLength());
    } catch (...) {
        ThrowText("{EC993592-8618-11d2-A2DC-A0B220524153}");
    }
    // The terminator counts: "ann" needs 4 units, fits a capacity of 4 and is refused at 3.
    const DWORD needed = static_cast<DWORD>(name.size() + 1);
    *size = needed;
    if (needed > remembered) {
        win32::SetLastError(win32::error::BUFFER_OVERFLOW);
        return win32::FALSE_;
    }
    std::copy_n(name.c_str(), needed, buffer);
    return win32::TRUE_;
}

} // namespace win

ValidRetPtr<iVirtStr> GetModuleFileNameStr(win32::HMODULE module)
{
    // A name that fills the buffer may have been cut: try again with a larger one.
    std::vector<char16_t> buffer(260);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD got = win::GetModuleFileName(module, buffer.data(), size);
        if (got == 0)
            ThrowLastWin32Error("{00580AD1-F687-11d2-B77B-0050040E255A} win::GetModuleFileName(...) Failed");
        if (got < size)
            return CreateVirtStr(buffer.data(), got);
        buffer.resize(buffer.size() * 2);
    }
}

ValidRetPtr<iVirtStr> GetModuleDirectory(win32::HMODULE module)
{
    ValidRetPtr<iVirtStr> name = GetModuleFileNameStr(module);
    const std::u16string_view text(name->GetWide(), name->GetWideLength());
    // "C:\app\x.exe" is cut at index 6 and gives "C:\app"; "C:\x.exe" gives "C:", without the
    // root's separator.
    const size_t cut = text.find_last_of(u"\\/");
    return CreateVirtStr(text.data(), cut == std::u16string_view::npos ? 0 : static_cast<uint32_t>(cut));
}

uint64_t GetFileVersionNumber(iVirtStr* path)
{
    const bool wide = IsNTFamily();
    DWORD handle = 0;
    const DWORD size = ChkWin(wide ? win32::GetFileVersionInfoSizeW(path->GetWide(), &handle)
                                   : win32::GetFileVersionInfoSizeA(path->GetNarrow(), &handle));
    ArrayPtr<uint8_t> block;
    block.Allocate(size);
    ChkWin(wide ? win32::GetFileVersionInfoW(path->GetWide(), 0, size, block.Get())
                : win32::GetFileVersionInfoA(path->GetNarrow(), 0, size, block.Get()));
    // VerQueryValue answers a pointer into block, so block has to outlive the reads through it.
    void* value = nullptr;
    win32::UINT length = 0;
    ChkWin(wide ? win32::VerQueryValueW(block.Get(), u"\\", &value, &length)
                : win32::VerQueryValueA(block.Get(), "\\", &value, &length));
    const auto* fixed = static_cast<const win32::VS_FIXEDFILEINFO*>(value);
    return (uint64_t{fixed->dwFileVersionMS} << 32) | fixed->dwFileVersionLS;
}

void DebugOutputText(const char*)
{
}

} // namespace bn
