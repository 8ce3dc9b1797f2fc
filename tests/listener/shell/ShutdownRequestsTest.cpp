#include "listener/shell/ShutdownRequests.h"

#include "ShellTest.h"

#include "listener/shell/CRegistry.h"
#include "listener/shell/frmMain.h"
#include "listener/shell/frmSystemTray.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/com/Object.h"
#include "platform/ui/TrayIcon.h"
#include "platform/vb/Conversions.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include "BuiltPaths.h"

namespace {

class ShutdownRequestsTest : public shelltest::ShellTest { };

// A request to end arrives as a call from the event loop, never from inside the signal handler,
// and the signals' own handling is back once the requests are gone.
TEST_F(ShutdownRequestsTest, TermAndInterruptAskTheEventLoopToShutDown)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction before { };
        sigaction(signal, nullptr, &before);
        int calls = 0;
        {
            listener::ShutdownRequests requests([&] { ++calls; });
            std::raise(signal);
            EXPECT_EQ(calls, 0);
            for (int turn = 0; turn < 1000 && calls == 0; ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(calls, 1) << signal;
        }
        struct sigaction now { };
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, before.sa_handler) << signal;
    }
}

// The session ending tells the application to quit: it closes its windows, the main window
// among them, and leaves its event loop. The program still goes the way of "Shut Down ".
TEST_F(ShutdownRequestsTest, TheSessionEndingTakesTheShutDownPath)
{
    com::registerLibrary(QStringLiteral(SHELLTEST_FAKE_LISTENER_LIBRARY));
    listener::frmSystemTray tray(QStringLiteral("auto"));
    tray.Load();
    ASSERT_TRUE(tray.m_frmMain());
    tray.m_frmMain()->Show();
    const com::ObjectPtr zuduzuru = tray.m_frmMain()->DGate();
    ASSERT_TRUE(zuduzuru);
    listener::ShutdownRequests requests([&tray] {
        if (tray.isLoaded())
            tray.mnuTrayShutDown_Click();
    });

    // What the session manager's last word does.
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the application did not quit";
        QCoreApplication::exit(1);
    });
    guard.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    guard.stop();

    EXPECT_FALSE(tray.isLoaded());
    EXPECT_EQ(tray.m_frmMain(), nullptr);
    EXPECT_FALSE(tray.trayIcon()->isVisible());
    EXPECT_EQ(vb::CLng(zuduzuru->invoke(QStringLiteral("Disconnects"), com::CallKind::PropertyGet)), 1);
    EXPECT_EQ(listener::CRegistry().GetRegistryValue(listener::frmMain::SettingsRoot, listener::frmMain::SettingsKey,
                                                     QStringLiteral("ProgramMode"), QString()),
              QStringLiteral("2"));
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

} // namespace
