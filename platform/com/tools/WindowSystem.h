#pragma once
// The application comcall runs its calls in. Components that show windows need a GUI
// application, which is made when a window system is named (QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY). A display that does not answer (a stale DISPLAY over ssh, a container)
// must not abort the process inside Qt's start: the windows are then drawn offscreen, and one
// line on standard error says so.
#include <QCoreApplication>

#include <memory>

namespace comcall {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace comcall
