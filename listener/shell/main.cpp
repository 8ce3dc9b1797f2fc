// QuorvanePortvigil: the tray window starts everything and the program ends when it is unloaded.
#include "listener/shell/ProgramInfo.h"
#include "listener/shell/ShutdownRequests.h"
#include "listener/shell/frmSystemTray.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The main window is hidden most of the time, which must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::Application::setProgramName(listener::programTitle());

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
