#pragma once
// The style flags of MessageBoxA and the answers it gives.
#include "platform/win32/Types.h"

namespace win32 {

namespace mb {
constexpr UINT OK = 0x00;
constexpr UINT OKCANCEL = 0x01;
constexpr UINT YESNOCANCEL = 0x03;
constexpr UINT YESNO = 0x04;
constexpr UINT BUTTONS_MASK = 0x0F;
constexpr UINT ICONERROR = 0x10;
constexpr UINT ICONQUESTION = 0x20;
constexpr UINT ICONWARNING = 0x30;
constexpr UINT ICONINFORMATION = 0x40;
constexpr UINT ICON_MASK = 0xF0;
} // namespace mb

namespace id {
constexpr int OK = 1;
constexpr int CANCEL = 2;
constexpr int YES = 6;
constexpr int NO = 7;
} // namespace id

} // namespace win32
