// discstart2: the disc's setup launcher.
#include "launcher/LauncherApplication.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    InstallWindowHooks();
    return RunLauncher(application);
}
