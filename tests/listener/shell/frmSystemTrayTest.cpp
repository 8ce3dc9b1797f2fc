/*
 * Drives the tray form the way a user would and checks what becomes of the main window it owns.
 * Most tests go through one helper that registers the fake listener library, then constructs and
 * loads the form; the main window is reached through m_frmMain(). Clicks are injected through the
 * null tray icon and menu commands by triggering their actions, while results are read from window
 * visibility, unload signals and the error log. Once shutdown has run, m_frmMain() is null, so a
 * reference taken from it earlier must not be used again.
 */
#include "listener/shell/frmSystemTray.h"

#include "RecordingRegistration.h"
#include "ShellTest.h"

#include "listener/shell/frmMain.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/com/Object.h"
#include "platform/ui/TrayIcon.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

#include "BuiltPaths.h"

namespace {

using listener::frmSystemTray;
using Click = ui::TrayIcon::Click;

class FrmSystemTrayTest : public shelltest::ShellTest {
protected:
    // Starts the program's tray window with `commandLine`, ZuduZuru's listener class registered.
    std::unique_ptr<frmSystemTray> start(const QString& commandLine)
    {
        // Must precede Load: by the time this helper returns, the main window is expected to be
        // loaded with an object behind DGate().
        com::registerLibrary(QStringLiteral(SHELLTEST_FAKE_LISTENER_LIBRARY));
        auto tray = std::make_unique<frmSystemTray>(commandLine);
        tray->Load();
        return tray;
    }

    static void click(frmSystemTray& tray, Click click)
    {
        auto* icon = dynamic_cast<ui::NullTrayIcon*>(tray.trayIcon());
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // expectation although the click never happened.
        ASSERT_NE(icon, nullptr);
        icon->click(click);
    }
};

TEST_F(FrmSystemTrayTest, TheCommandLineIsComparedWholeAndWithoutCase)
{
    // Only the whole word "configure", in any case, gives 3. Other non-empty text gives 2, so
    // "configure now" ends up like "manual". Empty text gives no mode at all, which is different
    // from giving 2.
    const struct {
        const char* text;
        std::optional<int32_t> mode;
    } cases[] = {
        {"auto", 2},      {"AUTO", 2},          {"AuTo", 2},           {"configure", 3}, {"CONFIGURE", 3},
        {"Configure", 3}, {"configure now", 2}, {"auto configure", 2}, {"manual", 2},    {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmSystemTray::modeForCommandLine(QString::fromUtf8(c.text)), c.mode) << c.text;
}

TEST_F(FrmSystemTrayTest, StartUpPutsTheIconUpAndLoadsTheMainWindowHiddenInTheAskedMode)
{
    const struct {
        const char* commandLine;
        int32_t mode;
        const char* caption;
    } cases[] = {
        {"AUTO", 2, "Portvigil V1.1 - [Auto Register]"},
        {"configure", 3, "Portvigil V1.1 - [Configure]"},
    };
    for (const auto& c : cases) {
        // The form lives for one pass, so the second row starts from a new tray and a new main
        // window instead of inheriting mode 2.
        auto tray = start(QString::fromUtf8(c.commandLine));
        ASSERT_TRUE(tray->trayIcon());
        EXPECT_TRUE(tray->trayIcon()->isVisible());
        EXPECT_EQ(tray->trayIcon()->toolTip(), QStringLiteral("Quorvane Portvigil"));
        // The picture of the program's desktop entry.
        const QImage entryIcon(
            QString::fromStdString((sourceDir() / "listener/desktop/quorvane-portvigil.png").string()));
        // A picture that failed to load has an empty size, and the comparison below could then
        // pass on two empty images.
        ASSERT_FALSE(entryIcon.isNull());
        // The pixmap is requested at the file's own size and both sides get the same pixel format,
        // because images differing in either would not compare equal.
        EXPECT_EQ(tray->trayIcon()->icon().pixmap(entryIcon.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  entryIcon.convertToFormat(QImage::Format_ARGB32));
        EXPECT_FALSE(tray->isVisible());
        ASSERT_TRUE(tray->m_frmMain());
        EXPECT_TRUE(tray->m_frmMain()->isLoaded());
        EXPECT_FALSE(tray->m_frmMain()->isVisible());
        EXPECT_EQ(tray->m_frmMain()->ProgramMode(), c.mode) << c.commandLine;
        EXPECT_EQ(tray->m_frmMain()->Caption(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(tray->m_frmMain()->DGate());
    }
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

TEST_F(FrmSystemTrayTest, WithoutArgumentsTheModeIsLeftAsTheMainWindowLoadedIt)
{
    auto tray = start(QString());
    // A main window loaded without a tray supplies the expected values, so the test holds
    // whichever mode loading yields.
    listener::frmMain reference;
    reference.Load();
    EXPECT_EQ(tray->m_frmMain()->ProgramMode(), reference.ProgramMode());
    EXPECT_EQ(tray->m_frmMain()->Caption(), reference.Caption());
}

TEST_F(FrmSystemTrayTest, ClicksOnTheIconShowTheWindowOrPopUpTheMenu)
{
    auto tray = start(QStringLiteral("auto"));
    listener::frmMain& main = *tray->m_frmMain();

    for (const Click shows : {Click::Left, Click::Double}) {
        // Hidden again on each pass, otherwise the double click would pass on the visibility left
        // by the left click.
        main.hide();
        click(*tray, shows);
        EXPECT_TRUE(main.isVisible());
    }
    main.hide();
    click(*tray, Click::Middle);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(tray->mnuTray()->isVisible());

    // The popup has to return without waiting for a choice, since the test inspects it while it is
    // still open.
    click(*tray, Click::Right);
    EXPECT_TRUE(tray->mnuTray()->isVisible());
    EXPECT_FALSE(main.isVisible());
    QStringList items;
    for (const QAction* action : tray->mnuTray()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Maximise"), QStringLiteral("Shut Down ")}));
    tray->mnuTray()->hide();

    // The window is still hidden from before the middle click, so its visibility afterwards comes
    // from this action.
    tray->mnuTrayMaximise()->trigger();
    EXPECT_TRUE(main.isVisible());
}

// A desktop without a notification area: the window is there from the start, "Minimise to Tray"
// minimises it, and closing it shuts the program down as "Shut Down " does.
TEST_F(FrmSystemTrayTest, WithoutANotificationAreaTheWindowStaysInReach)
{
    // Set before the form starts, because the window's visibility is decided during start-up.
    // Being declared first, it also outlives the form.
    ui::ScopedTrayAvailability noTray(false);
    auto tray = start(QStringLiteral("auto"));
    listener::frmMain& main = *tray->m_frmMain();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.ProgramMode(), 2);

    main.mnuMinToTray()->trigger();
    EXPECT_TRUE(main.isMinimized());
    EXPECT_FALSE(main.isHidden());

    QSignalSpy trayUnloaded(tray.get(), &ui::Form::unloaded);
    main.close();
    // The unload may arrive through the event loop. Up to 50 turns of at most 10 ms each bound the
    // wait to about half a second, and the loop stops as soon as the form is unloaded.
    for (int turn = 0; turn < 50 && tray->isLoaded(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(tray->isLoaded());
    EXPECT_EQ(trayUnloaded.count(), 1);
    EXPECT_EQ(tray->m_frmMain(), nullptr);
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// With a notification area the close only hides the window.
TEST_F(FrmSystemTrayTest, WithANotificationAreaClosingTheWindowHidesIt)
{
    auto tray = start(QStringLiteral("auto"));
    listener::frmMain& main = *tray->m_frmMain();
    EXPECT_FALSE(main.isVisible());
    main.Show();
    main.close();
    // Gives a queued shutdown the chance to run; without these turns the form could look loaded
    // merely because nothing had been processed yet.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(tray->isLoaded());
}

TEST_F(FrmSystemTrayTest, ShutDownUnloadsTheMainWindowThenTheTrayAndRemovesTheIcon)
{
    auto tray = start(QStringLiteral("auto"));
    QSignalSpy mainUnloaded(tray->m_frmMain(), &ui::Form::unloaded);
    QSignalSpy trayUnloaded(tray.get(), &ui::Form::unloaded);
    // The main window goes first: the icon is still up when it does.
    bool iconUpWhenMainWent = false;
    // Samples the icon at the very moment the main window unloads. The flag starts false, so a
    // signal that never comes fails the test too.
    QObject::connect(tray->m_frmMain(), &ui::Form::unloaded, tray.get(),
                     [&] { iconUpWhenMainWent = tray->trayIcon()->isVisible(); });

    tray->mnuTrayShutDown()->trigger();
    // No events are pumped first: with no read in progress, shutdown is complete when the trigger
    // returns.
    EXPECT_EQ(mainUnloaded.count(), 1);
    EXPECT_TRUE(iconUpWhenMainWent);
    EXPECT_EQ(trayUnloaded.count(), 1);
    EXPECT_FALSE(tray->isLoaded());
    EXPECT_FALSE(tray->trayIcon()->isVisible());
    EXPECT_EQ(tray->m_frmMain(), nullptr);
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// "Shut Down " chosen while a document is read waits until the reading is over, so the main
// window and ZuduZuru's object are not taken away under it.
TEST_F(FrmSystemTrayTest, ShutDownDuringAReadWaitsForTheReadToEnd)
{
    auto tray = start(QStringLiteral("auto"));
    QStringList calls;
    auto recording = std::make_unique<shelltest::RecordingRegistration>(calls);
    bool mainStayedDuringRead = false;
    // Runs inside SendDocument below, so the menu command arrives while the read is still on the
    // call stack.
    recording->whileReading = [&] {
        tray->mnuTrayShutDown()->trigger();
        mainStayedDuringRead = tray->m_frmMain() && tray->m_frmMain()->isLoaded() && tray->isLoaded();
    };
    tray->m_frmMain()->setRegistration(std::move(recording));
    QSignalSpy trayUnloaded(tray.get(), &ui::Form::unloaded);

    const com::ObjectPtr listener = tray->m_frmMain()->DGate();
    vb::Variant args[] = {vb::Variant(QStringLiteral("<doc/>")), vb::Variant(int32_t(7)), vb::Variant(int32_t(0))};
    listener->invoke(QStringLiteral("SendDocument"), com::CallKind::Method, args);
    EXPECT_TRUE(mainStayedDuringRead);
    EXPECT_EQ(calls, QStringList({"DataRead <doc/> 7"}));
    // The read has returned, yet the window must still be there: the postponed shutdown is left to
    // the event loop turns that follow.
    ASSERT_TRUE(tray->m_frmMain());

    for (int turn = 0; turn < 100 && trayUnloaded.isEmpty(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(trayUnloaded.count(), 1);
    EXPECT_EQ(tray->m_frmMain(), nullptr);
    EXPECT_FALSE(tray->trayIcon()->isVisible());
}

// Failures of the tray window go to Error.log under the procedure's label, and it goes on.
TEST_F(FrmSystemTrayTest, FailuresAreLoggedAndTheNextStepRuns)
{
    auto tray = start(QStringLiteral("auto"));
    tray->mnuTrayShutDown()->trigger();
    ASSERT_EQ(tray->m_frmMain(), nullptr);

    // With the main window gone, both handlers fail. The log is read only after the second one,
    // which shows that the first failure did not stop it; the left click is logged under
    // Form_MouseMove.
    tray->mnuTrayMaximise()->trigger();
    click(*tray, Click::Left);
    const QByteArray log = errorLogBytes();
    EXPECT_TRUE(log.contains("frmSystemTray.mnuTrayMaximise_Click")) << log.toStdString();
    EXPECT_TRUE(log.contains("frmSystemTray.Form_MouseMove")) << log.toStdString();
    EXPECT_TRUE(log.contains("91")) << log.toStdString();
}

} // namespace
