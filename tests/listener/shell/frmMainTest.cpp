/*
 * Drives the main window through its setters and its settings screen, then checks the stored
 * value, what the controls show and which registration calls were made. The fixture's base
 * supplies the window, a scripted registration object and the calls list those handlers append to,
 * so a test can make a handler answer, fail or run extra code. Mode tests that need a listener
 * call installListener first, because entering mode 2 creates it. The later tests fill the screen
 * and call UpdateApplicationState, where the order in which the fields are stored decides the
 * outcome. Error log checks show that failed steps are passed over silently.
 */
#include "listener/shell/frmMain.h"

#include "MainWindowTest.h"

#include "listener/shell/CRegistry.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/com/Object.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using listener::frmMain;

class FrmMainTest : public shelltest::MainWindowTest {
protected:
    // Sends a document through the listener object and answers the result it got back.
    vb::Variant sendDocument(const QString& document, int32_t initialResult = 0)
    {
        // The third argument is the in-out result: the handler writes its answer there, and the
        // call hands it back. Starting it at 0 lets a caller tell a handler's -1 from a result
        // nobody touched.
        vb::Variant args[] = {vb::Variant(document), vb::Variant(int32_t(7)), vb::Variant(initialResult)};
        return window->DGate()->invoke(QStringLiteral("SendDocument"), com::CallKind::Method, args);
    }
};

// The main window's routine answers "go on" and leaves no trace, unlike the logging routines.
TEST_F(FrmMainTest, TheWindowsErrorRoutineRecordsNothingAndGoesOn)
{
    int ran = 0;
    vb::StepRunner proc(QStringLiteral("frmMain.LoadControl"),
                        [this](const QString& label) { return window->ErrorHandler(label); });
    // The step that throws answers false, yet the runner carries on: the next step raises ran to 1
    // and left() stays false. A routine that answered otherwise would end the procedure at the
    // first error.
    EXPECT_FALSE(proc.step([] { throw vb::Error(91); }));
    proc.step([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(proc.left());
    EXPECT_TRUE(errorLogBytes().isEmpty());
    // An empty log could also be a file that was created with nothing in it, so the file itself
    // must be absent too.
    EXPECT_FALSE(std::filesystem::exists(errorLog()));
}

// Screen readers name each field after the label beside it.
TEST_F(FrmMainTest, TheFieldsAreNamedByTheirLabels)
{
    const struct {
        const char* field;
        const char* name;
    } labelled[] = {
        {"txtApplicationStore", "Application Store:"},
        {"fleTemplates", "Available templates"},
        {"txtTemplateName", "Template name:"},
        {"tvwDefaults", "Make a selection from the list below"},
        {"txtDataServerPath", "Data Server Path"},
        {"txtDDConnectionString", "Data Dictionary connection string"},
        {"txtCurrentApplicationCode", "Current Application Code"},
        {"txtConnectionString", "Connection String"},
    };
    for (const auto& l : labelled) {
        auto* field = window->findChild<QWidget*>(QString::fromUtf8(l.field));
        ASSERT_TRUE(field) << l.field;
        EXPECT_EQ(field->accessibleName(), QString::fromUtf8(l.name)) << l.field;
        // A composite field passes keyboard focus to an inner widget, and a screen reader
        // announces the widget that has the focus. The name must therefore be on both; without a
        // proxy the same widget is simply checked twice.
        QWidget* focused = field->focusProxy() ? field->focusProxy() : field;
        EXPECT_EQ(focused->accessibleName(), QString::fromUtf8(l.name)) << l.field;
    }
}

// ---- Program mode ---------------------------------------------------------------------------

TEST_F(FrmMainTest, AutoRegisterCreatesTheListenerOnceAndShowsItIsMonitoring)
{
    installListener();
    window->txtDGData()->setText(QStringLiteral("old commentary"));
    window->setProgramMode(2);
    EXPECT_EQ(window->ProgramMode(), 2);
    ASSERT_TRUE(window->DGate());
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Auto Register]"));
    EXPECT_EQ(monitoring(), QStringLiteral("Monitoring......."));
    EXPECT_EQ(window->txtDGData()->Text(), QString());
    EXPECT_TRUE(window->optProgramMode(2)->Value());
    EXPECT_FALSE(window->optProgramMode(1)->Value());

    // Again, and then Configure: the same object stays.
    const com::ObjectPtr first = window->DGate();
    window->setProgramMode(2);
    window->setProgramMode(3);
    EXPECT_EQ(window->DGate(), first);
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Configure]"));

    // -1 releases nothing.
    window->setProgramMode(-1);
    // The value -1 is stored like a mode, but the caption and the listener stay those of
    // Configure, the last mode really entered.
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_EQ(window->DGate(), first);
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Configure]"));

    // Manual Register lets it go.
    window->setProgramMode(1);
    EXPECT_FALSE(window->DGate());
    EXPECT_EQ(monitoring(), QStringLiteral("Not Monitoring ......"));
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Manual Register]"));
    EXPECT_TRUE(window->optProgramMode(1)->Value());
    // Only the test's own pointer is left, which proves that the window dropped its reference and
    // that no event connection still keeps the listener alive.
    EXPECT_EQ(first.use_count(), 1);
}

// The two failures pin the order of the steps in setProgramMode: first the caption, then the
// listener, and only then the status panel, the commentary box and the option button. A step moved
// ahead of the one that fails would change the screen for a mode that was never entered.
TEST_F(FrmMainTest, AModeThatCannotBeEnteredLeavesMinusOneAndTheScreenAsItWas)
{
    window->txtDGData()->setText(QStringLiteral("kept"));
    window->stbStatusBar()->panel(QStringLiteral("monitoring"))->setText(QStringLiteral("before"));

    // No option 5: the caption step fails first, so nothing on screen changes.
    window->setProgramMode(5);
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil"));

    // ZuduZuru is not installed: the caption already names the mode, nothing else changes.
    window->setProgramMode(2);
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_FALSE(window->DGate());
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Auto Register]"));
    EXPECT_EQ(monitoring(), QStringLiteral("before"));
    EXPECT_EQ(window->txtDGData()->Text(), QStringLiteral("kept"));
    EXPECT_FALSE(window->optProgramMode(2)->Value());
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// The listener's events reach document registration with the result by reference.
TEST_F(FrmMainTest, ListenerEventsReachRegistrationAndTheResultGoesBack)
{
    installListener();
    window->setProgramMode(2);
    // The result went in as 0, so the -1 can only have been written by the read handler.
    EXPECT_EQ(vb::CLng(sendDocument(QStringLiteral("<doc/>"))), -1);

    vb::Variant writeArgs[] = {vb::Variant("w"), vb::Variant(int32_t(1)), vb::Variant(int32_t(4))};
    // The write handler leaves its result alone, so the 4 passed in comes back unchanged.
    EXPECT_EQ(vb::CLng(window->DGate()->invoke(QStringLiteral("SendWrite"), com::CallKind::Method, writeArgs)), 4);
    vb::Variant errorArgs[] = {vb::Variant("server down")};
    window->DGate()->invoke(QStringLiteral("SendError"), com::CallKind::Method, errorArgs);
    EXPECT_EQ(calls, QStringList({"DataRead <doc/> 7", "DataWrite w", "Error server down"}));

    // A failing handler leaves the result as passed and the log empty.
    registration->readResult.reset();
    EXPECT_EQ(vb::CLng(sendDocument(QStringLiteral("<bad/>"), 0)), 0);
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// A document handler that switches to Manual Register releases the object while it is raising
// the event: the handler finishes and the result still goes back.
TEST_F(FrmMainTest, ReleasingTheListenerInsideItsOwnEventIsSafe)
{
    installListener();
    window->setProgramMode(2);
    // This extra reference keeps the listener alive after the window lets go of it, so the same
    // object can raise a second event below.
    const com::ObjectPtr listener = window->DGate();
    // The hook runs inside the read handler, so the window releases the listener while
    // SendDocument is still on the stack. The -1 expected below shows that the result survives
    // this.
    registration->whileReading = [&] { window->setProgramMode(1); };
    vb::Variant args[] = {vb::Variant("<doc/>"), vb::Variant(int32_t(1)), vb::Variant(int32_t(0))};
    EXPECT_EQ(vb::CLng(listener->invoke(QStringLiteral("SendDocument"), com::CallKind::Method, args)), -1);
    EXPECT_FALSE(window->DGate());
    // No longer connected: later events do not reach the window.
    calls.clear();
    vb::Variant again[] = {vb::Variant("<late/>"), vb::Variant(int32_t(2)), vb::Variant(int32_t(0))};
    // The 0 passed in comes back, since no handler is connected any more to replace it.
    EXPECT_EQ(vb::CLng(listener->invoke(QStringLiteral("SendDocument"), com::CallKind::Method, again)), 0);
    EXPECT_TRUE(calls.isEmpty());
}

// ---- Properties -------------------------------------------------------------------------------

TEST_F(FrmMainTest, CheckBoxPropertiesStoreAndShowTheirValues)
{
    // The setting is reduced to 0 or 1 before it is stored: 255 reads back as 1, unlike
    // DDInstalled below, which returns the number as given.
    const struct {
        uint8_t given;
        uint8_t stored;
        int box;
    } truncation[] = {{0, 0, 0}, {1, 1, 1}, {255, 1, 1}};
    for (const auto& c : truncation) {
        window->setTruncateStrings(c.given);
        EXPECT_EQ(window->TruncateStrings(), c.stored) << int(c.given);
        EXPECT_EQ(window->chkTruncateStrings()->Value(), c.box) << int(c.given);
    }

    // DDInstalled keeps what it is given, even a value the box refuses.
    const struct {
        uint8_t given;
        int box;
        bool boxEnabled;
    } dictionary[] = {{1, 1, true}, {2, 2, false}, {7, 2, false}, {0, 0, false}};
    // The rows share one window and their order matters. When 7 is refused, the box goes on
    // showing the 2 from the row before, while DDInstalled answers 7. The connection string box is
    // enabled for 1 alone.
    for (const auto& c : dictionary) {
        window->setDDInstalled(c.given);
        EXPECT_EQ(window->DDInstalled(), c.given);
        EXPECT_EQ(window->chkDDInstalled()->Value(), c.box) << int(c.given);
        EXPECT_EQ(window->txtDDConnectionString()->isEnabled(), c.boxEnabled) << int(c.given);
    }
}

// ConnectionString and CurrentApplicationCode have no value of their own: they read and write the
// settings of the current destination, 1 for control and 2 for planning. Switching back to 1 must
// therefore bring back what was stored under 1.
TEST_F(FrmMainTest, DestinationChoosesTheConnectionCodeQueryAndTemplates)
{
    // Without a destination the destination's settings can be neither written nor read.
    window->setConnectionString(QStringLiteral("Data Source=x"));
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    EXPECT_EQ(window->ConnectionString(), QString());
    EXPECT_EQ(window->CurrentApplicationCode(), QString());
    EXPECT_EQ(window->txtConnectionString()->Text(), QString());

    const std::filesystem::path store = dir() / "templates";
    std::filesystem::create_directory(store);
    // The names are matched by prefix without regard to letter case: destination 2 lists the two
    // DGPP files, destination 1 the single DGSAP file, and Other.csv appears for neither.
    for (const char* name : {"DGSAPFullPlans.csv", "DGPPHouseholder.csv", "dgppOther.CSV", "Other.csv"})
        std::ofstream(store / name) << "x";
    window->setTemplateStore(QString::fromStdString(store.string()));
    window->TemplateStore();

    window->setDestinationDatabase(1);
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=control.db;Password=secret"));
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    window->setDestinationDatabase(2);
    window->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=planning.db"));
    window->setCurrentApplicationCode(QStringLiteral("TP"));

    // Both are filled first so that the emptying shows, and the destination is then set to the 2
    // it already has.
    window->txtTemplateName()->setText(QStringLiteral("DGPPHouseholder.csv"));
    window->lstControl()->add(QStringLiteral("K"), QStringLiteral("APPNO"));
    window->setDestinationDatabase(2);
    EXPECT_EQ(window->variables().m_strSchemaQuery, QStringLiteral("Select Top 10 * From Planning_Applications"));
    EXPECT_EQ(window->fleTemplates()->ListCount(), 2);
    EXPECT_EQ(window->fleTemplates()->List(0), QStringLiteral("DGPPHouseholder.csv"));
    EXPECT_EQ(window->txtCurrentApplicationCode()->Text(), QStringLiteral("TP"));
    // Unchanged, and still the name box and the column list are emptied.
    EXPECT_EQ(window->txtTemplateName()->Text(), QString());
    EXPECT_EQ(window->lstControl()->count(), 0);

    window->setDestinationDatabase(1);
    EXPECT_TRUE(window->chkTarnSUITE(1)->Value());
    EXPECT_EQ(window->variables().m_strSchemaQuery, QStringLiteral("Select Top 10 * From Applications"));
    EXPECT_EQ(window->fleTemplates()->ListCount(), 1);
    EXPECT_EQ(window->ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=control.db;Password=secret"));
    // Only the display is masked, and the masked text gains a closing semicolon. The property on
    // the line above still returns the string exactly as it was stored.
    EXPECT_EQ(window->txtConnectionString()->Text(),
              QStringLiteral("Provider=SQLite;Data Source=control.db;Password=****;"));
    EXPECT_EQ(window->txtCurrentApplicationCode()->Text(), QStringLiteral("TC"));

    // An unknown destination is stored; only the emptying runs.
    window->txtTemplateName()->setText(QStringLiteral("x.csv"));
    window->setDestinationDatabase(7);
    EXPECT_EQ(window->DestinationDatabase(), 7);
    // The query is still the one destination 1 set, while the connection string reads as empty
    // because 7 has no settings behind it.
    EXPECT_EQ(window->variables().m_strSchemaQuery, QStringLiteral("Select Top 10 * From Applications"));
    EXPECT_EQ(window->txtTemplateName()->Text(), QString());
    EXPECT_EQ(window->ConnectionString(), QString());
}

// A masked password counts as equal to the stored one, but the other keys are still compared: with
// **** in both rows, a.db against a.db is clean and a.db against b.db is a change.
TEST_F(FrmMainTest, DataChangedFlagsRealDifferencesAndTheFlagStays)
{
    const QString stored = QStringLiteral("Provider=SQLite;Data Source=a.db;Password=Secret");
    const struct {
        QString stored;
        QString screen;
        bool dirty;
    } cases[] = {
        {"C:\\Templates", "c:\\templates", false}, // letter case alone is no change
        {stored, "Provider=SQLite;Data Source=a.db;Password=****", false},
        {stored, "Provider=SQLite;Data Source=b.db;Password=****", true},
        {"1", "2", true},
    };
    for (const auto& c : cases) {
        // Each row needs a new window, because a flag raised by one row would stay up for the rows
        // after it.
        frmMain fresh;
        fresh.DataChanged(c.stored, c.screen);
        EXPECT_EQ(fresh.IsDirty(), c.dirty) << c.screen.toStdString();
    }
    window->DataChanged(QStringLiteral("1"), QStringLiteral("2"));
    window->DataChanged(QStringLiteral("1"), QStringLiteral("1"));
    // Neither an equal comparison nor applying the settings lowers the flag again.
    window->UpdateApplicationState();
    EXPECT_TRUE(window->IsDirty());
}

// ---- Applying the settings screen -------------------------------------------------------------

TEST_F(FrmMainTest, ApplyingWithTheHiddenModeStillSelectedEntersManualRegister)
{
    window->UpdateApplicationState();
    EXPECT_EQ(window->ProgramMode(), 1);
    EXPECT_EQ(monitoring(), QStringLiteral("Not Monitoring ......"));
    // The blank after LoadDefaults is followed by the default record type, which is still empty
    // here.
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "LoadDefaults ", "DisplayDefaults"}));
}

// The connection string typed on screen goes to the destination that was current before the
// switch, and an application code typed but never left is replaced by the stored one.
TEST_F(FrmMainTest, ApplyingStoresTheScreenInTheOriginalOrder)
{
    window->setDestinationDatabase(1);
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    {
        // Selected without its click handler, which would apply the screen at once.
        const QSignalBlocker quiet(window->chkTarnSUITE(2));
        window->chkTarnSUITE(2)->setValue(true);
    }
    window->txtConnectionString()->setText(QStringLiteral("Data Source=typed.db"));
    window->txtCurrentApplicationCode()->setText(QStringLiteral("XX"));
    window->txtApplicationStore()->setText(QStringLiteral("C:\\Templates"));
    window->txtDataServerPath()->setText(QStringLiteral("zuduzuru-server --port 1"));
    window->chkTruncateStrings()->setValue(1);
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->UpdateApplicationState();

    // The typed string lands in destination 1 because it is stored before the switch to 2. The
    // code XX reaches neither destination: control keeps TC, planning has none, and the box is
    // refilled from planning's empty code.
    EXPECT_EQ(window->ControlConnectionString(), QStringLiteral("Data Source=typed.db"));
    EXPECT_EQ(window->DestinationDatabase(), 2);
    EXPECT_EQ(window->ControlAppCode(), QStringLiteral("TC"));
    EXPECT_EQ(window->PlanningAppCode(), QString());
    EXPECT_EQ(window->txtCurrentApplicationCode()->Text(), QString());
    EXPECT_EQ(window->TemplateStore(), QStringLiteral("C:\\Templates"));
    EXPECT_EQ(window->DataServerPath(), QStringLiteral("zuduzuru-server --port 1"));
    EXPECT_EQ(window->TruncateStrings(), 1);
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "LoadDefaults Full Plans", "DisplayDefaults"}));
    EXPECT_FALSE(window->IsDirty());

    // And the settings are saved.
    EXPECT_EQ(listener::CRegistry().GetRegistryValue(frmMain::SettingsRoot, frmMain::SettingsKey,
                                                     QStringLiteral("ControlConnectionString"), QString()),
              QStringLiteral("Data Source=typed.db"));
}

TEST_F(FrmMainTest, ApplyingAsksForTheDefaultCodeWhenNoRecordTypesCanBeRead)
{
    window->tvwDefaults()->add(QString(), 0, QStringLiteral("TC_P"), QStringLiteral("TC"));
    registration->collectDefaults = false;
    window->UpdateApplicationState();
    EXPECT_EQ(calls, QStringList({"CollectDefaults"}));
    // An answer of false empties the tree, so record types of an earlier code are not left on
    // offer, and nothing is loaded or displayed.
    EXPECT_EQ(window->tvwDefaults()->count(), 0);
    EXPECT_EQ(monitoring(), QStringLiteral("Please check the default code"));

    // A failing question skips both branches; the rest still runs.
    calls.clear();
    window->tvwDefaults()->add(QString(), 0, QStringLiteral("TC_P"), QStringLiteral("TC"));
    registration->collectDefaults.reset();
    window->chkTruncateStrings()->setValue(1);
    window->UpdateApplicationState();
    EXPECT_EQ(calls, QStringList({"CollectDefaults"}));
    EXPECT_EQ(window->tvwDefaults()->count(), 1);
    // Applying enters Manual Register again, which replaces the earlier request in the panel. That
    // request could stay visible in the first pass only because the mode is entered before the
    // question is asked.
    EXPECT_EQ(monitoring(), QStringLiteral("Not Monitoring ......"));
    EXPECT_EQ(window->TruncateStrings(), 1);
}

// A password shown masked and left alone is neither a change nor a new password.
TEST_F(FrmMainTest, AMaskedPasswordLeftAsShownKeepsTheStoredOne)
{
    const QString secret = QStringLiteral("Provider=SQLite;Data Source=a.db;Password=Secret");
    window->setDestinationDatabase(1);
    window->chkTarnSUITE(1)->setValue(true);
    window->setConnectionString(secret);
    window->setDDConnectionString(secret);
    EXPECT_EQ(window->txtDDConnectionString()->Text(),
              QStringLiteral("Provider=SQLite;Data Source=a.db;Password=****;"));
    window->DataChanged(window->ConnectionString(), window->txtConnectionString()->Text());
    EXPECT_FALSE(window->IsDirty());
    window->UpdateApplicationState();
    // An untouched mask keeps the stored string whole, without the semicolon that the display
    // added.
    EXPECT_EQ(window->ControlConnectionString(), secret);
    EXPECT_EQ(window->DDConnectionString(), secret);

    // Another key edited around the mask: the stored password stays with it.
    window->txtConnectionString()->setText(QStringLiteral("Provider=SQLite;Data Source=b.db;Password=****;"));
    window->UpdateApplicationState();
    // After an edit the new string is built from the screen text, with the mask replaced by the
    // stored password, so here the closing semicolon is kept.
    const QString edited = QStringLiteral("Provider=SQLite;Data Source=b.db;Password=Secret;");
    EXPECT_EQ(window->ControlConnectionString(), edited);
    // The saved setting must hold the restored password as well; saving the screen text would
    // write the asterisks in its place.
    EXPECT_EQ(listener::CRegistry().GetRegistryValue(frmMain::SettingsRoot, frmMain::SettingsKey,
                                                     QStringLiteral("ControlConnectionString"), QString()),
              edited);
}

} // namespace
