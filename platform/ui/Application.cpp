#include "platform/ui/Application.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/Twips.h"
#include "platform/vb/Error.h"

#include <QApplication>
#include <QScreen>

namespace ui {

namespace {

// The last line of defence: an exception that an event handler let escape is routed here
// instead of unwinding through Qt's event loop.
class HostApplication : public QApplication {
public:
    HostApplication(int& argc, char** argv) : QApplication(argc, argv) { }

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            routeError(QStringLiteral("event loop"), std::current_exception());
            return false;
        }
    }
};

// A display that does not answer must not abort the program inside Qt's start: Qt tries each
// platform of the list in turn, and offscreen always starts. The variable is put back
// afterwards, so programs started from here see what the user set.
QApplication* startApplication(int& argc, char** argv)
{
    constexpr char variable[] = "QT_QPA_PLATFORM";
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray asked = qgetenv(variable);
    if (!asked.split(';').contains("offscreen")) {
        QByteArrayList platforms;
        if (!asked.isEmpty())
            platforms << asked;
        else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("DISPLAY"))
            platforms << (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb");
        platforms << "offscreen";
        qputenv(variable, platforms.join(';'));
    }
    auto* app = new HostApplication(argc, argv);
    if (wasSet)
        qputenv(variable, asked);
    else
        qunsetenv(variable);
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && !asked.split(';').contains("offscreen"))
        qWarning("No window system answers; windows are drawn offscreen and no question can be asked");
    return app;
}

QString& programNameOverride()
{
    static QString name;
    return name;
}

QSize screenPixels()
{
    Application::ensure();
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {Application::OffscreenWidthPixels, Application::OffscreenHeightPixels};
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size()
                  : QSize(Application::OffscreenWidthPixels, Application::OffscreenHeightPixels);
}

} // namespace

QApplication& Application::ensure()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    if (QCoreApplication::instance())
        throw vb::Error(5, QStringLiteral("The program runs without windows and cannot show forms"));
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char programArg[] = "quorvane";
    static char* argv[] = {programArg, nullptr};
    // Lives until the process ends: windows of components may outlast any owner we could give it.
    static QApplication* app = startApplication(argc, argv);
    return *app;
}

double Application::screenWidthTwips()
{
    return twipsFromPixels(screenPixels().width());
}

double Application::screenHeightTwips()
{
    return twipsFromPixels(screenPixels().height());
}

QString Application::programName()
{
    if (!programNameOverride().isEmpty())
        return programNameOverride();
    return QCoreApplication::applicationName();
}

void Application::setProgramName(const QString& name)
{
    programNameOverride() = name;
}

void DoEvents()
{
    Application::ensure();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace ui
