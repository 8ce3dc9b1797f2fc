#pragma once
// The basic Win32 data types as the code above this layer names them. Constants live in
// namespaces as constexpr values, never as macros, so they cannot collide with the
// enumerations of the components that reuse their names.
#include <cstdint>

namespace win32 {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using WCHAR = char16_t;

// A point in time as a count of 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

constexpr BOOL TRUE_ = 1;
constexpr BOOL FALSE_ = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Win32 error codes returned by the calls of this layer.
namespace error {
constexpr LONG SUCCESS = 0;
constexpr LONG FILE_NOT_FOUND = 2;
constexpr LONG PATH_NOT_FOUND = 3;
constexpr LONG ACCESS_DENIED = 5;
constexpr LONG INVALID_HANDLE = 6;
constexpr LONG NOT_ENOUGH_MEMORY = 8;
constexpr LONG INVALID_DATA = 13;
constexpr LONG INVALID_PARAMETER = 87;
constexpr LONG BUFFER_OVERFLOW = 111;
constexpr LONG INSUFFICIENT_BUFFER = 122;
constexpr LONG MOD_NOT_FOUND = 126;
constexpr LONG BAD_PATHNAME = 161;
constexpr LONG BAD_EXE_FORMAT = 193;
constexpr LONG ENVVAR_NOT_FOUND = 203;
constexpr LONG MORE_DATA = 234;
constexpr LONG NO_MORE_ITEMS = 259;
constexpr LONG BADKEY = 1010;
constexpr LONG CANTOPEN = 1011;
constexpr LONG CANTREAD = 1012;
constexpr LONG CANTWRITE = 1013;
constexpr LONG KEY_DELETED = 1018;
constexpr LONG KEY_HAS_CHILDREN = 1020;
constexpr LONG RESOURCE_DATA_NOT_FOUND = 1812;
constexpr LONG RESOURCE_TYPE_NOT_FOUND = 1813;
} // namespace error

} // namespace win32
