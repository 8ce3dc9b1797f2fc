#pragma once
// The process's error mode (which system error boxes are suppressed). Linux shows no such
// boxes, so the mode is only kept: SetErrorMode records it and answers the one before.
#include "platform/win32/Types.h"

namespace win32 {

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

UINT SetErrorMode(UINT mode);
UINT GetErrorMode();

} // namespace win32
