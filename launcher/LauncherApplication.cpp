#include "launcher/LauncherApplication.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/CdSetupUnit1.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/ProcessCallBack.h"
#include "launcher/ViewReadme.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/WindowHooks.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The window a box belongs to, so that it shows over it: the owner given when it is one of
// ours, else the modal window in front (the readme), else the active window, else the
// launcher's main window.
QWidget* boxOwner(win32::HWND owner)
{
    if (QWidget* given = WindowOf(owner))
        return given->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("MainForm") && window->isVisible())
            return window;
    }
    return nullptr;
}

int showMessageBox(win32::HWND owner, const char* text, const char* caption, win32::UINT type)
{
    QMessageBox box(boxOwner(owner));
    box.setWindowTitle(QString::fromUtf8(caption ? caption : "Error"));
    box.setText(QString::fromUtf8(text ? text : ""));
    switch (type & win32::mb::ICON_MASK) {
    case win32::mb::ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case win32::mb::ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case win32::mb::ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case win32::mb::ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (type & win32::mb::BUTTONS_MASK) {
    case win32::mb::OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case win32::mb::YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case win32::mb::YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return win32::id::YES;
    case QMessageBox::No: return win32::id::NO;
    case QMessageBox::Cancel: return win32::id::CANCEL;
    default: return win32::id::OK;
    }
}

} // namespace

void InstallWindowHooks()
{
    win32::setMessageBoxHook([](win32::HWND owner, const char* text, const char* caption, win32::UINT type) {
        return showMessageBox(owner, text, caption, type);
    });
    win32::setMessagePumpHook([] {
        // One pass over what is pending; true when anything was there to process.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
    });
}

int RunLauncher(QApplication& application)
{
    // The process callback exists before any window.
    TheProcessCallBack();
    try {
        TMainForm mainForm;
        // Made with the main window, as the original did; each readme button opens a window of
        // its own.
        TShowReadmeForm readmeForm(&mainForm);
        mainForm.show();
        application.exec();
    } catch (...) {
        ShowException(std::current_exception());
    }
    return 0;
}
