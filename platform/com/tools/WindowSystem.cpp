/*
 * Chooses between a plain QCoreApplication and a QApplication, and keeps a display that does not
 * answer from ending the process. The environment gives the list of Qt platforms, and with none
 * named no GUI is started. Otherwise offscreen is added as the last choice, and the list is handed
 * to Qt through its platform variable, which is put back once the application exists.
 */
#include "WindowSystem.h"

#include <QApplication>
#include <QByteArrayList>

#include <algorithm>
#include <iostream>

namespace comcall {

namespace {

constexpr char platformVariable[] = "QT_QPA_PLATFORM";

// The platforms asked for, in Qt's order of preference; empty when no window system is named.
QByteArrayList askedPlatforms()
{
    // A non-empty platform variable overrides the display variables and may itself be a list:
    // "wayland;xcb" gives two entries.
    if (!qEnvironmentVariableIsEmpty(platformVariable))
        return qgetenv(platformVariable).split(';');
    QByteArrayList platforms;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platforms << "wayland";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << "xcb";
    return platforms;
}

bool isOffscreen(const QByteArray& platform)
{
    // A platform name may carry options after a colon, so that form counts as offscreen too.
    return platform == "offscreen" || platform.startsWith("offscreen:");
}

QString displayNames()
{
    QStringList names;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            names << QStringLiteral("%1=%2").arg(QLatin1String(variable), qEnvironmentVariable(variable));
    }
    return names.isEmpty() ? QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable(platformVariable)
                           : names.join(QStringLiteral(", "));
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    QByteArrayList platforms = askedPlatforms();
    if (platforms.isEmpty())
        return std::make_unique<QCoreApplication>(argc, argv);

    // Qt tries each platform of the list in turn: offscreen always starts.
    const bool wasSet = qEnvironmentVariableIsSet(platformVariable);
    // The value is saved along with whether it was set, because a variable set to nothing differs
    // from an unset one.
    const QByteArray asked = qgetenv(platformVariable);
    const bool offscreenAsked = std::any_of(platforms.begin(), platforms.end(), isOffscreen);
    if (!offscreenAsked)
        platforms << "offscreen";
    qputenv(platformVariable, platforms.join(';'));
    // Qt reads the platform variable while this constructor runs, so the list must be in place
    // before it and can be withdrawn straight after.
    auto app = std::make_unique<QApplication>(argc, argv);
    // Programs this one starts see what the user set, not our list.
    if (wasSet)
        qputenv(platformVariable, asked);
    else
        qunsetenv(platformVariable);

    // Offscreen in use without being asked for means that the platforms listed before it did not
    // start. A user who asked for it gets no warning.
    if (!offscreenAsked && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::cerr << "comcall: the window system does not answer (" << displayNames().toStdString()
                  << "); windows are drawn offscreen and no question can be asked" << std::endl;
    }
    return app;
}

} // namespace comcall
