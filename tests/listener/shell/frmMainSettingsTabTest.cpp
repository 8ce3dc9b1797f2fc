#include "listener/shell/frmMain.h"

#include "RecordingRegistration.h"
#include "ShellTest.h"

#include "listener/shell/CRegistry.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BuiltPaths.h"

namespace {

using listener::frmMain;
using shelltest::RecordingRegistration;

// The window shown (offscreen) with its settings on screen, so that the focus can move between
// its controls as a user moves it.
class SettingsTabTest : public shelltest::ShellTest {
protected:
    SettingsTabTest()
    {
        auto recording = std::make_unique<RecordingRegistration>(calls);
        registration = recording.get();
        window->setRegistration(std::move(recording));
        // A control with no handler of its own, for the focus to go to.
        elsewhere = new QLineEdit(window.get());
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
    }

    // Shown on the settings tab, unless told another.
    void showWindow(int tab = 3) { showOn(*window, tab); }
    static void showOn(frmMain& shown, int tab = 3)
    {
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        shown.tabOptions()->setSelectedIndex(tab);
    }

    // A user's click on an option or tick box, where its indicator is drawn.
    static void clickOn(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // The user moves into `control` and then out of it again.
    void leave(QWidget* control)
    {
        control->setFocus(Qt::TabFocusReason);
        elsewhere->setFocus(Qt::TabFocusReason);
    }

    static void installListener() { com::registerLibrary(QStringLiteral(SHELLTEST_FAKE_LISTENER_LIBRARY)); }

    QString monitoring() const { return window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(); }
    QString saved(const char* name) const
    {
        return listener::CRegistry().GetRegistryValue(frmMain::SettingsRoot, frmMain::SettingsKey,
                                                      QString::fromUtf8(name), QStringLiteral("(none)"));
    }

    // The data link dialog answered by `script`.
    void expectDataLinks(std::function<void(ui::Form&)> script)
    {
        modals().expect(QStringLiteral("DataLinks"), script);
    }
    static QLineEdit* field(ui::Form& form, const char* name) { return find<QLineEdit>(form, QString::fromUtf8(name)); }
    static void press(ui::Form& form, const char* name) { find<QPushButton>(form, QString::fromUtf8(name))->click(); }

    QStringList calls;
    RecordingRegistration* registration = nullptr;
    std::unique_ptr<frmMain> window = std::make_unique<frmMain>();
    QLineEdit* elsewhere = nullptr;
};

// ---- Mode options -----------------------------------------------------------------------------

// A click on a mode option enters the mode at once; leaving a mode option always flags the
// settings, because a mode number never equals "True" or "False".
TEST_F(SettingsTabTest, AModeOptionAppliesOnClickAndLeavingItAlwaysFlags)
{
    installListener();
    showWindow(1);
    clickOn(window->optProgramMode(3));
    EXPECT_EQ(window->ProgramMode(), 3);
    EXPECT_TRUE(window->DGate());
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Configure]"));
    EXPECT_EQ(monitoring(), QStringLiteral("Monitoring......."));
    EXPECT_FALSE(window->IsDirty());

    leave(window->optProgramMode(3));
    EXPECT_TRUE(window->IsDirty());

    // Nothing is applied by leaving: no record types are read and nothing is saved.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(saved("ProgramMode"), QStringLiteral("(none)"));
}

// ---- Destination options ----------------------------------------------------------------------

// Choosing the other destination shows its connection string and code and saves the settings;
// the destination selecting its own option applies nothing.
TEST_F(SettingsTabTest, ChoosingTheOtherDestinationSwitchesTheBoxesAndSaves)
{
    window->setDestinationDatabase(2);
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=planning.db;Password=Plan"));
    window->setCurrentApplicationCode(QStringLiteral("TP"));
    window->setDestinationDatabase(1);
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=control.db"));
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(saved("DestinationDatabase"), QStringLiteral("(none)"));

    showWindow();
    clickOn(window->chkTarnSUITE(2));
    EXPECT_EQ(window->DestinationDatabase(), 2);
    EXPECT_EQ(window->txtConnectionString()->Text(),
              QStringLiteral("Provider=SQLite;Data Source=planning.db;Password=****;"));
    EXPECT_EQ(window->txtCurrentApplicationCode()->Text(), QStringLiteral("TP"));
    EXPECT_TRUE(window->IsDirty());
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "LoadDefaults ", "DisplayDefaults"}));
    EXPECT_EQ(saved("DestinationDatabase"), QStringLiteral("2"));
    // The strings of both destinations are kept as they were, passwords and all.
    EXPECT_EQ(saved("ControlConnectionString"), QStringLiteral("Provider=SQLite;Data Source=control.db"));
    EXPECT_EQ(saved("PlanningConnectionString"),
              QStringLiteral("Provider=SQLite;Data Source=planning.db;Password=Plan"));
}

// Leaving a destination option compares its index with the stored destination.
TEST_F(SettingsTabTest, LeavingADestinationOptionFlagsOnlyAnotherDestination)
{
    const struct {
        int stored;
        int left;
        bool dirty;
    } cases[] = {{1, 1, false}, {1, 2, true}, {2, 2, false}, {0, 1, true}};
    showWindow();
    for (const auto& c : cases) {
        frmMain fresh;
        fresh.setRegistration(std::make_unique<RecordingRegistration>(calls));
        fresh.setDestinationDatabase(c.stored);
        showOn(fresh);
        fresh.chkTarnSUITE(c.left)->setFocus(Qt::TabFocusReason);
        fresh.txtDataServerPath()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(fresh.IsDirty(), c.dirty) << c.stored << " left " << c.left;
    }
}

// ---- Check boxes ------------------------------------------------------------------------------

// Unticking the data dictionary disables its box, label and button and keeps the text; ticking
// enables them and shows the stored connection, masked.
TEST_F(SettingsTabTest, TheDataDictionaryTickEnablesItsControlsAndShowsTheStoredConnection)
{
    listener::CRegistry().SaveRegistryValue(frmMain::SettingsRoot, frmMain::SettingsKey,
                                            QStringLiteral("DDConnectionString"),
                                            QStringLiteral("Provider=SQLite;Data Source=dd.db;Password=Dict"));
    showWindow();
    auto* label = window->findChild<QLabel*>(QStringLiteral("lblDDConnectionString"));
    clickOn(window->chkDDInstalled());
    EXPECT_EQ(window->chkDDInstalled()->Value(), 1);
    EXPECT_EQ(window->txtDDConnectionString()->Text(),
              QStringLiteral("Provider=SQLite;Data Source=dd.db;Password=****;"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{window->txtDDConnectionString(), label, window->imgDDConnections()})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    window->txtDDConnectionString()->setText(QStringLiteral("typed"));
    clickOn(window->chkDDInstalled());
    EXPECT_EQ(window->chkDDInstalled()->Value(), 0);
    EXPECT_EQ(window->txtDDConnectionString()->Text(), QStringLiteral("typed"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{window->txtDDConnectionString(), label, window->imgDDConnections()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // A click applies nothing.
    EXPECT_EQ(window->DDInstalled(), 0);
    EXPECT_FALSE(window->IsDirty());
}

// A first start stores nothing: the load stops at the first setting, the tick box stays clear
// and what depends on it is off. A long connection string shows from its start.
TEST_F(SettingsTabTest, OnAFirstStartTheDictionaryControlsAreOffAndConnectionsShowTheirStart)
{
    window->Load();
    showWindow();
    EXPECT_EQ(window->chkDDInstalled()->Value(), 0);
    auto* label = window->findChild<QLabel*>(QStringLiteral("lblDDConnectionString"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{window->txtDDConnectionString(), label, window->imgDDConnections()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    const QString connection =
        QStringLiteral("Provider=SQLite;Data Source=") + QString(300, u'x') + QStringLiteral(".db");
    window->setConnectionString(connection);
    auto* line = qobject_cast<QLineEdit*>(&window->txtConnectionString()->editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->cursorPosition(), 0);
}

// Leaving a tick box compares its value with the stored setting.
TEST_F(SettingsTabTest, LeavingATickBoxFlagsAValueOtherThanTheStoredOne)
{
    const struct {
        const char* box;
        uint8_t stored;
        int ticked;
        bool dirty;
    } cases[] = {
        {"chkDDInstalled", 0, 0, false},     {"chkDDInstalled", 0, 1, true},     {"chkDDInstalled", 1, 1, false},
        {"chkTruncateStrings", 1, 1, false}, {"chkTruncateStrings", 1, 0, true}, {"chkTruncateStrings", 0, 1, true},
    };
    for (const auto& c : cases) {
        frmMain fresh;
        fresh.setRegistration(std::make_unique<RecordingRegistration>(calls));
        fresh.setDDInstalled(c.stored);
        fresh.setTruncateStrings(c.stored);
        showOn(fresh);
        auto* box = fresh.findChild<ui::CheckBox*>(QString::fromUtf8(c.box));
        box->setValue(c.ticked);
        box->setFocus(Qt::TabFocusReason);
        fresh.txtDataServerPath()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(fresh.IsDirty(), c.dirty) << c.box << " stored " << int(c.stored) << " ticked " << c.ticked;
        // Left, not applied.
        EXPECT_EQ(c.box == std::string("chkDDInstalled") ? fresh.DDInstalled() : fresh.TruncateStrings(), c.stored);
    }
}

// ---- Text boxes -------------------------------------------------------------------------------

// The server path and the data-dictionary connection only flag a change when left; letter
// case and a password left masked are no change.
TEST_F(SettingsTabTest, LeavingTheServerPathOrDictionaryBoxOnlyFlagsAChange)
{
    const QString dictionary = QStringLiteral("Provider=SQLite;Data Source=dd.db;Password=Dict");
    const struct {
        const char* what;
        std::function<ui::TextBox*(frmMain&)> box;
        QString typed; // null: left as shown
        bool dirty;
    } cases[] = {
        {"path unchanged", [](frmMain& w) { return w.txtDataServerPath(); }, QString(), false},
        {"path in other case", [](frmMain& w) { return w.txtDataServerPath(); }, QStringLiteral("ZUDUZURU-SERVER"),
         false},
        {"path changed", [](frmMain& w) { return w.txtDataServerPath(); }, QStringLiteral("zuduzuru-server --port 2"),
         true},
        {"dictionary masked", [](frmMain& w) { return w.txtDDConnectionString(); }, QString(), false},
        {"dictionary edited around the mask", [](frmMain& w) { return w.txtDDConnectionString(); },
         QStringLiteral("Provider=SQLite;Data Source=other.db;Password=****;"), true},
    };
    for (const auto& c : cases) {
        frmMain fresh;
        fresh.setRegistration(std::make_unique<RecordingRegistration>(calls));
        fresh.setDataServerPath(QStringLiteral("zuduzuru-server"));
        fresh.setDDInstalled(1);
        fresh.setDDConnectionString(dictionary);
        showOn(fresh);
        ui::TextBox* box = c.box(fresh);
        if (!c.typed.isNull())
            box->setText(c.typed);
        box->setFocus(Qt::TabFocusReason);
        fresh.chkTruncateStrings()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(fresh.IsDirty(), c.dirty) << c.what;
        EXPECT_EQ(fresh.DataServerPath(), QStringLiteral("zuduzuru-server")) << c.what;
        EXPECT_EQ(fresh.DDConnectionString(), dictionary) << c.what;
    }
    EXPECT_TRUE(calls.isEmpty());
}

// Leaving the connection box stores it for the destination and re-reads the record types once
// anything was flagged, even when the box itself is unchanged.
TEST_F(SettingsTabTest, LeavingTheConnectionBoxAppliesItOnceTheSettingsAreFlagged)
{
    window->setDestinationDatabase(1);
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=a.db;Password=Secret"));
    showWindow();

    // Unchanged and nothing flagged: nothing happens.
    leave(window->txtConnectionString());
    EXPECT_FALSE(window->IsDirty());
    EXPECT_TRUE(calls.isEmpty());

    // Typed around the masked password: stored with the password, record types re-read.
    window->txtConnectionString()->setText(QStringLiteral("Provider=SQLite;Data Source=b.db;Password=****;"));
    leave(window->txtConnectionString());
    EXPECT_TRUE(window->IsDirty());
    EXPECT_EQ(window->ControlConnectionString(), QStringLiteral("Provider=SQLite;Data Source=b.db;Password=Secret;"));
    EXPECT_EQ(window->txtConnectionString()->Text(), QStringLiteral("Provider=SQLite;Data Source=b.db;Password=****;"));
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "DisplayDefaults"}));

    // Left unchanged after that: applied again.
    calls.clear();
    leave(window->txtConnectionString());
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "DisplayDefaults"}));
    EXPECT_EQ(window->ControlConnectionString(), QStringLiteral("Provider=SQLite;Data Source=b.db;Password=Secret;"));
    // Applied to the window, saved only by the next apply.
    EXPECT_EQ(saved("ControlConnectionString"), QStringLiteral("(none)"));
}

// An empty application code may not be left: back to the settings tab and the box, with a
// word in the status bar. A code is stored for the destination and the settings applied.
TEST_F(SettingsTabTest, TheApplicationCodeBoxWantsACodeAndAppliesIt)
{
    window->setDestinationDatabase(2);
    window->setCurrentApplicationCode(QStringLiteral("TP"));
    showWindow();
    window->txtCurrentApplicationCode()->setText(QString());
    window->txtCurrentApplicationCode()->setFocus(Qt::TabFocusReason);
    // The user turns to the monitor, which takes the focus from the box.
    window->tabOptions()->setSelectedIndex(1);
    EXPECT_EQ(window->tabOptions()->selectedIndex(), 3);
    EXPECT_TRUE(window->fmTarnSUITEFrame()->isVisible());
    EXPECT_TRUE(window->txtCurrentApplicationCode()->hasFocus());
    EXPECT_EQ(monitoring(), QStringLiteral("Please enter an application code"));
    EXPECT_EQ(window->PlanningAppCode(), QStringLiteral("TP"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(window->IsDirty());

    window->txtCurrentApplicationCode()->setText(QStringLiteral("PL"));
    elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->PlanningAppCode(), QStringLiteral("PL"));
    EXPECT_EQ(window->txtCurrentApplicationCode()->Text(), QStringLiteral("PL"));
    EXPECT_FALSE(window->IsDirty());
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "LoadDefaults ", "DisplayDefaults"}));
    EXPECT_EQ(saved("PlanningAppCode"), QStringLiteral("PL"));
}

// ---- Connection buttons -----------------------------------------------------------------------

// The button builds a new connection in the data link dialog without taking the focus from the
// box, so nothing is compared until the box is left; then the built string, password and all,
// is stored while the box shows it masked.
TEST_F(SettingsTabTest, TheConnectionButtonBuildsANewConnectionForTheBox)
{
    window->setDestinationDatabase(1);
    showWindow();
    window->txtConnectionString()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->imgConnections()->focusPolicy(), Qt::NoFocus);
    expectDataLinks([](ui::Form& form) {
        auto* provider = find<QComboBox>(form, QStringLiteral("cboProvider"));
        provider->setCurrentIndex(provider->findData(QStringLiteral("SQLOLEDB")));
        field(form, "txtServer")->setText(QStringLiteral("srv"));
        field(form, "txtUserName")->setText(QStringLiteral("clerk"));
        field(form, "txtPassword")->setText(QStringLiteral("Secret"));
        find<QCheckBox>(form, QStringLiteral("chkAllowSaving"))->click();
        press(form, "cmdOK");
    });
    QTest::mouseClick(window->imgConnections(), Qt::LeftButton);
    EXPECT_EQ(
        window->txtConnectionString()->Text(),
        QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=clerk;Password=****;Persist Security Info=True;"));
    EXPECT_EQ(window->focusWidget(), &window->txtConnectionString()->editor());
    EXPECT_FALSE(window->IsDirty());
    EXPECT_EQ(window->ControlConnectionString(), QString());

    // Back from the dialog, the focus is still in the box; now it leaves.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(window->IsDirty());
    elsewhere->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(window->IsDirty());
    EXPECT_EQ(
        window->ControlConnectionString(),
        QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=clerk;Password=Secret;Persist Security Info=True;"));
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "DisplayDefaults"}));
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// Cancelling a new connection leaves the box empty and writes one error record, as reading the
// connection that was never made fails.
TEST_F(SettingsTabTest, CancellingANewConnectionLeavesTheBoxEmptyAndLogsOnce)
{
    window->setDestinationDatabase(1);
    showWindow();
    expectDataLinks([](ui::Form& form) { press(form, "cmdCancel"); });
    QTest::mouseClick(window->imgConnections(), Qt::LeftButton);
    EXPECT_EQ(window->txtConnectionString()->Text(), QString());
    EXPECT_EQ(errorLogBytes(),
              QByteArray("Error Date =12/03/2004\r\n"
                         "Error Time =14:05:09\r\n"
                         "Error Value =91\r\n"
                         "Error Description =Object variable or With block variable not set\r\n"
                         "Error Procedure =InterfaceRoutines.BuildConnection\r\n"
                         "\r\n"));
}

// Editing: the dialog gets the stored string (its password masked on screen); OK puts the
// edited string in the box, Cancel leaves the box as it was; nothing is logged.
TEST_F(SettingsTabTest, TheConnectionButtonsEditTheStringTheirBoxStandsFor)
{
    const QString stored = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=Secret;Roles=x");
    window->setDestinationDatabase(1);
    window->setConnectionString(stored);
    window->setDDInstalled(1);
    window->setDDConnectionString(stored);
    showWindow();
    const struct {
        const char* what;
        std::function<QToolButton*()> button;
        std::function<ui::TextBox*()> box;
        std::function<QString()> applied;
    } buttons[] = {
        {"connection", [&] { return window->imgConnections(); }, [&] { return window->txtConnectionString(); },
         [&] { return window->ControlConnectionString(); }},
        {"data dictionary", [&] { return window->imgDDConnections(); }, [&] { return window->txtDDConnectionString(); },
         [&] { return window->DDConnectionString(); }},
    };
    for (const auto& b : buttons) {
        const QString shown = b.box()->Text();
        expectDataLinks([&](ui::Form& form) {
            EXPECT_EQ(field(form, "txtServer")->text(), QStringLiteral("srv")) << b.what;
            EXPECT_EQ(field(form, "txtPassword")->text(), QStringLiteral("****")) << b.what;
            field(form, "txtServer")->setText(QStringLiteral("backup"));
            press(form, "cmdCancel");
        });
        QTest::mouseClick(b.button(), Qt::LeftButton);
        EXPECT_EQ(b.box()->Text(), shown) << b.what;

        expectDataLinks([&](ui::Form& form) {
            field(form, "txtServer")->setText(QStringLiteral("backup"));
            press(form, "cmdOK");
        });
        QTest::mouseClick(b.button(), Qt::LeftButton);
        EXPECT_EQ(b.box()->Text(),
                  QStringLiteral("Provider=SQLOLEDB;Data Source=backup;User ID=sa;Password=****;Roles=x;"))
            << b.what;
        // The new server, with the password that was stored.
        window->UpdateApplicationState();
        EXPECT_EQ(b.applied(),
                  QStringLiteral("Provider=SQLOLEDB;Data Source=backup;User ID=sa;Password=Secret;Roles=x;"))
            << b.what;
    }
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

} // namespace
