// QuorvanePortvigil. The notification-area start-up (tray window, command line) is the tray
// window's; until it is there the program only brings up its application object and ends.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
