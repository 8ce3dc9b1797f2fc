#pragma once
// The version information of a Windows program file (the version resource of a PE file),
// read from the file itself. The reader checks every offset against the file, so a file
// that is not a program, a truncated file or a broken resource is refused, never read past.
//
// Last errors: 2 / 3 / 5 the file cannot be opened, 193 not a program file or its headers
// are broken, 1812 no resource section, 1813 no version resource or a broken one.
#include "platform/win32/Types.h"

namespace win32 {

struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;

// The size of the block GetFileVersionInfo fills; 0 when the file has no readable version
// information. `handle` (may be null) is set to 0.
DWORD GetFileVersionInfoSizeA(const char* path, DWORD* handle);
DWORD GetFileVersionInfoSizeW(const char16_t* path, DWORD* handle);

// Copies the file's version block into `data`; a block larger than `size` is refused
// (ERROR_INSUFFICIENT_BUFFER) rather than cut.
BOOL GetFileVersionInfoA(const char* path, DWORD handle, DWORD size, void* data);
BOOL GetFileVersionInfoW(const char16_t* path, DWORD handle, DWORD size, void* data);

// Finds a part of a block that GetFileVersionInfo filled. The root "\" answers the
// VS_FIXEDFILEINFO; other sub-blocks are not kept (ERROR_RESOURCE_TYPE_NOT_FOUND).
BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length);
BOOL VerQueryValueW(const void* block, const char16_t* subBlock, void** buffer, UINT* length);

} // namespace win32
