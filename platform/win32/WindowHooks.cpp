/*
 * Forwards the message box and focus calls to hooks kept per thread, with fixed answers when none
 * is set.
 */
#include "platform/win32/WindowHooks.h"

#include <utility>

namespace win32 {

namespace {
// An empty std::function tests false, which selects the headless answer.
thread_local MessageBoxHook t_messageBox;
thread_local FocusHook t_focus;
} // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    return t_messageBox ? t_messageBox(owner, text, caption, type) : 0;
}

HWND GetFocus()
{
    return t_focus ? t_focus() : nullptr;
}

MessageBoxHook setMessageBoxHook(MessageBoxHook hook)
{
    return std::exchange(t_messageBox, std::move(hook));
}

FocusHook setFocusHook(FocusHook hook)
{
    return std::exchange(t_focus, std::move(hook));
}

} // namespace win32
