#pragma once
// What the main window's tests share: a window whose document registration is a recording
// double, ZuduZuru's listener class when a test installs it, and the stored settings.
#include "RecordingRegistration.h"
#include "ShellTest.h"

#include "listener/shell/CRegistry.h"
#include "listener/shell/frmMain.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/ui/StatusBar.h"

#include <QStringList>

#include <memory>

#include "BuiltPaths.h"

namespace shelltest {

class MainWindowTest : public ShellTest {
protected:
    MainWindowTest()
    {
        auto recording = std::make_unique<RecordingRegistration>(calls);
        registration = recording.get();
        window->setRegistration(std::move(recording));
    }

    // ZuduZuru's listener class, registered in this test's own store.
    static void installListener() { com::registerLibrary(QStringLiteral(SHELLTEST_FAKE_LISTENER_LIBRARY)); }

    QString monitoring() const { return window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(); }

    static void storeSetting(const QString& name, const QString& value)
    {
        listener::CRegistry().SaveRegistryValue(listener::frmMain::SettingsRoot, listener::frmMain::SettingsKey, name,
                                                value);
    }
    // "<none>" when the value is missing or empty.
    static QString storedSetting(const QString& name)
    {
        return listener::CRegistry().GetRegistryValue(listener::frmMain::SettingsRoot, listener::frmMain::SettingsKey,
                                                      name, QStringLiteral("<none>"));
    }

    QStringList calls;
    RecordingRegistration* registration = nullptr;
    std::unique_ptr<listener::frmMain> window = std::make_unique<listener::frmMain>();
};

} // namespace shelltest
