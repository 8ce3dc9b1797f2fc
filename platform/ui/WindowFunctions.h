#pragma once
#include <QWidget>

namespace ui {

// Puts a window into the topmost band of windows, or takes it out, without moving or sizing
// it (SetWindowPos with HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE). Calling it again is harmless.
void setTopmost(QWidget& window, bool topmost = true);

// The same for a window handle; false when no window of this program has the handle.
bool setTopmost(WId handle, bool topmost = true);

// Moves a window, before it is shown, so that its centre is the centre of another window (a
// dialog's owner), as a form whose start-up position is its owner's centre opens.
void centreOn(QWidget& window, const QWidget& owner);

// The window of this program with the handle, or none.
QWidget* windowFromHandle(WId handle);

} // namespace ui
