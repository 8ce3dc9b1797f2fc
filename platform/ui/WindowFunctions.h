#pragma once
#include <QWidget>

namespace ui {

// Puts a window into the topmost band of windows, or takes it out, without moving or sizing
// it (SetWindowPos with HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE). Calling it again is harmless.
void setTopmost(QWidget& window, bool topmost = true);

// The same for a window handle; false when no window of this program has the handle.
bool setTopmost(WId handle, bool topmost = true);

// The window of this program with the handle, or none.
QWidget* windowFromHandle(WId handle);

} // namespace ui
