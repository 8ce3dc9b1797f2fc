#pragma once
// The library's own statement of IUnknown, the base of its interfaces, and the COM names the
// library uses without qualification.
#include "platform/win32/ComTypes.h"

#include <cstdint>

struct iUnknown : win32::IUnknown {
    win32::HRESULT QueryInterface(const win32::IID& iid, void** object) override = 0;
    win32::ULONG AddRef() override = 0;
    win32::ULONG Release() override = 0;

protected:
    ~iUnknown() = default;
};

namespace bn {

using win32::BOOL;
using win32::DWORD;
using win32::GUID;
using win32::HRESULT;
using win32::IID;
using win32::IUnknown;
using win32::LONG;
using win32::ULONG;

// What every non-counting object answers from AddRef and Release.
inline constexpr ULONG kNotCounted = 0x11111111;

// The count 0xFFFFFFFF: up to the end of the text.
inline constexpr uint32_t kToEnd = 0xFFFFFFFF;

} // namespace bn
