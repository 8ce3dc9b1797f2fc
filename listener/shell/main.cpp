// QuorvanePortvigil: the tray window starts everything and the program ends when it is unloaded.
#include "listener/shell/ProgramInfo.h"
#include "listener/shell/ShutdownRequests.h"
#include "listener/shell/frmSystemTray.h"
#include "platform/win32/HeapSettings.h"

#include "platform/ui/Application.h"
#include "platform/win32/StandardOptions.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // Answered before the command line is taken as the mode, where any other text would mean
    // Auto Register, and before a display is needed.
    if (win32::answeredStandardOption(
            argc, argv, "QuorvanePortvigil",
            "usage: QuorvanePortvigil [auto | configure | TEXT]\n"
            "Starts the listener in the notification area. \"auto\" (any case) starts it in Auto Register mode,\n"
            "\"configure\" in Configure mode, any other text in Auto Register mode; without arguments the\n"
            "mode stored in its settings applies.\n"))
        return 0;
    win32::keepFreedHeap();
    QApplication app(argc, argv);
    // The main window is hidden most of the time, which must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::Application::setProgramName(listener::programTitle());
    // The desktop entry the windows and the tray icon belong to.
    QGuiApplication::setDesktopFileName(listener::DesktopEntry);
    QApplication::setWindowIcon(listener::programIcon());

    // The arguments left after Qt took its own options.
    listener::frmSystemTray tray(QApplication::arguments().mid(1).join(u' '));
    QObject::connect(&tray, &ui::Form::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);
    // Ending the program from outside (SIGTERM, Ctrl-C, the session ending) goes the way of
    // "Shut Down ".
    listener::ShutdownRequests requests([&tray] {
        if (tray.isLoaded())
            tray.mnuTrayShutDown_Click();
    });
    tray.Load();
    return QApplication::exec();
}
