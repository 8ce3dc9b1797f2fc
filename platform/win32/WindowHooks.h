#pragma once
// The few window calls that library code makes without owning a window: the system message
// box and the focused window. The GUI hands over its own answers; without one, no box is shown
// and no window has the focus.
#include "platform/win32/Types.h"

#include <functional>

namespace win32 {

struct HWND__;
using HWND = HWND__*;

// Shows the box and answers the button pressed (IDOK = 1 ...). Headless, nothing is shown and
// the answer is 0, the call's own failure result.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// The window with the keyboard focus on the calling thread; headless, none.
HWND GetFocus();

// Both hooks belong to the calling thread, as its windows do; an empty function restores the
// headless answer. Each answers the hook it replaces.
using MessageBoxHook = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
using FocusHook = std::function<HWND()>;
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
FocusHook setFocusHook(FocusHook hook);

} // namespace win32
