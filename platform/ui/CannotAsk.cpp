#include "platform/ui/CannotAsk.h"

#include "platform/ui/Application.h"
#include "platform/vb/Error.h"

#include <QApplication>

namespace ui {

bool personCanAnswer()
{
    // A program that made itself a plain core application runs without windows.
    if (QCoreApplication::instance() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    Application::ensure();
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void raiseCannotAsk(const QString& prompt)
{
    throw vb::Error(CannotAskWithoutDisplay, QStringLiteral("cannot ask without a display: ") + prompt,
                    Application::programName());
}

} // namespace ui
