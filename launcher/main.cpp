// discstart2: the disc's setup launcher.
#include "launcher/LauncherApplication.h"

#include "platform/win32/StandardOptions.h"

#include <QApplication>

// Handles standard options before Qt starts, so those runs end with 0 and no window; otherwise the
// hooks are installed before the launcher runs, whose result becomes the exit code.
int main(int argc, char* argv[])
{
    if (win32::answeredStandardOption(
            argc, argv, "discstart2",
            "usage: discstart2\n"
            "The disc's setup launcher: its settings (cdsetup/cdsetup.ini), pages and pictures\n"
            "are read from the folder that holds the program.\n"))
        return 0;
    QApplication application(argc, argv);
    InstallWindowHooks();
    return RunLauncher(application);
}
