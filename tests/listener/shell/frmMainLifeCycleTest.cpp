// The main window's layout, its load, resize and unload, the tab strip and the menus.
#include "MainWindowTest.h"
#include "tests/fixtures/RecordingProgram.h"

#include "platform/com/Object.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using listener::frmMain;

// A main window whose error routine also notes each failure: "label number".
class NotingWindow : public frmMain {
public:
    // Stands in for the window's own error routine, so a test sees which procedure failed and with
    // what number. The base routine still runs and its answer is returned, so the window carries
    // on as it would without the note.
    int ErrorHandler(const QString& label) override
    {
        // The number is read before the base routine runs, so the note does not depend on what
        // that routine does with Err. As + binds tighter than <<, each failure adds one string,
        // such as "frmMain.mnuStartServer_Click 53".
        failures << label + u' ' + QString::number(vb::Err().Number());
        return frmMain::ErrorHandler(label);
    }
    // In the order the failures came. Nothing here empties it, so a test that checks several
    // commands on one window clears it between them.
    QStringList failures;
};

class MainWindowLifeCycleTest : public shelltest::MainWindowTest {
protected:
    // The numbers a load needs to get past them; the texts may stay empty.
    static void storeNumbers(const char* mode, const char* destination)
    {
        // Stored before Load runs. Without these numbers, as in the first-start test below, the
        // mode stays -1 and no template is loaded.
        storeSetting(QStringLiteral("ProgramMode"), QString::fromUtf8(mode));
        storeSetting(QStringLiteral("DataDictionaryInstalled"), QStringLiteral("1"));
        storeSetting(QStringLiteral("TruncateStrings"), QStringLiteral("0"));
        storeSetting(QStringLiteral("DestinationDatabase"), QString::fromUtf8(destination));
    }

    // Returns the folder's path for the TemplateStore setting. A second call in the same test
    // would add to the same folder, as an existing one is accepted and nothing is removed from it.
    QString templateFolder(std::initializer_list<const char*> names) const
    {
        const std::filesystem::path folder = dir() / "templates";
        std::filesystem::create_directories(folder);
        // Each stream is a temporary that closes at the end of its statement, so the file is on
        // disk before the next one is made. The content is a bare "x": tests can rely on the names
        // alone.
        for (const char* name : names)
            std::ofstream(folder / name) << "x";
        return QString::fromStdString(folder.string());
    }

    // Reads a numeric property of the listener by name, late bound, and converts the Variant it
    // answers with. It serves LastFlag as well as the counters.
    static int32_t countOf(const com::ObjectPtr& listener, const char* property)
    {
        return vb::CLng(listener->invoke(QString::fromUtf8(property), com::CallKind::PropertyGet));
    }
};

TEST_F(MainWindowLifeCycleTest, TheWindowHasItsTabsPanelsMenusAndCaptions)
{
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil"));
    EXPECT_EQ(window->size(), QSize(687, 420));
    // Each hint is tested by itself and streamed into the message, so a failure tells which
    // title-bar flag is set.
    for (const Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(window->windowFlags() & button) << button;

    // Key and caption of each tab. They differ for the third, whose key has no space. The strip
    // counts its tabs from 1 and this array from 0, so tab 3 is compared with tabs[2].
    const std::pair<const char*, const char*> tabs[] = {
        {"Monitor", "Monitor"}, {"Templates", "Templates"}, {"TarnSUITESettings", "TarnSUITE Settings"}};
    ASSERT_EQ(window->tabOptions()->tabCount(), 3);
    for (int index = 1; index <= 3; ++index) {
        EXPECT_EQ(window->tabOptions()->tabKey(index), QString::fromUtf8(tabs[index - 1].first));
        EXPECT_EQ(window->tabOptions()->tabCaption(index), QString::fromUtf8(tabs[index - 1].second));
    }
    // This test never shows the window, so isVisible() would be false for all three frames.
    // isHidden() tells whether a frame itself was hidden, which is what sets the chosen one apart.
    EXPECT_FALSE(window->fmMonitorFrame()->isHidden());
    EXPECT_TRUE(window->Frame1()->isHidden());
    EXPECT_TRUE(window->fmTarnSUITEFrame()->isHidden());

    ASSERT_EQ(window->stbStatusBar()->panelCount(), 2);
    EXPECT_EQ(window->stbStatusBar()->panel(1)->Text(), QStringLiteral("ZuduZuru"));
    // The other tests fetch this panel by its key to read the monitoring state, so the key matters
    // as much as the position.
    EXPECT_EQ(window->stbStatusBar()->panel(2)->Key(), QStringLiteral("monitoring"));

    // Object name and title of each menu, then object name and text of each of its items, in the
    // order they appear. The & marks the letter that serves as the keyboard mnemonic.
    const struct {
        const char* menu;
        const char* title;
        std::vector<std::pair<const char*, const char*>> items;
    } menus[] = {
        {"mnuFile", "&File", {{"mnuMinToTray", "&Minimise to Tray"}, {"mnuSave", "&Save Template"}}},
        {"ZuduZuru", "&ZuduZuru", {{"mnuStartServer", "Start Data&Gate server"}}},
        {"mnuHelp", "&Help", {{"mnuHelpAbout", "&About"}}},
    };
    const QList<QAction*> bar = window->menuBar()->actions();
    // The size is asserted, not just expected, because the loop indexes the actions by the table's
    // positions and would run past the end of a shorter bar. The same holds for the items of each
    // menu below.
    ASSERT_EQ(bar.size(), 3);
    for (size_t m = 0; m < std::size(menus); ++m) {
        QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), QString::fromUtf8(menus[m].menu));
        EXPECT_EQ(menu->title(), QString::fromUtf8(menus[m].title));
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size())) << menus[m].menu;
        for (size_t i = 0; i < menus[m].items.size(); ++i) {
            EXPECT_EQ(items[static_cast<qsizetype>(i)]->objectName(), QString::fromUtf8(menus[m].items[i].first));
            EXPECT_EQ(items[static_cast<qsizetype>(i)]->text(), QString::fromUtf8(menus[m].items[i].second));
        }
    }

    const std::pair<const char*, const char*> labels[] = {
        {"lblApplicationStore", "Application Store:"},
        {"lblAvailableTemplates", "Available templates"},
        {"lblTemplateName", "Template name:"},
        {"lblMakeSelection", "Make a selection from the list below"},
        {"lblDataServerPath", "Data Server Path"},
        {"lblDDConnectionString", "Data Dictionary connection string"},
        {"lblCurrentApplicationCode", "Current Application Code"},
        {"lblConnectionString", "Connection String"},
    };
    for (const auto& [name, caption] : labels) {
        if (auto* label = find<QLabel>(*window, QString::fromUtf8(name))) {
            EXPECT_EQ(label->text(), QString::fromUtf8(caption));
        }
    }
    EXPECT_TRUE(find<QLabel>(*window, QStringLiteral("lblApplicationStore"))->font().bold());

    // Mode options: 2 and 3 to choose, 1 hidden, disabled and selected.
    EXPECT_EQ(window->optProgramMode(2)->text(), QStringLiteral("Auto Register"));
    EXPECT_EQ(window->optProgramMode(3)->text(), QStringLiteral("Configure"));
    EXPECT_TRUE(window->optProgramMode(1)->isHidden());
    EXPECT_FALSE(window->optProgramMode(1)->isEnabled());
    EXPECT_TRUE(window->optProgramMode(1)->Value());
    EXPECT_TRUE(window->txtDGData()->MultiLine());

    EXPECT_EQ(window->chkDDInstalled()->text(), QStringLiteral("Data dictionary installed?"));
    EXPECT_EQ(window->chkTruncateStrings()->text(), QStringLiteral("Truncate strings?"));
    EXPECT_EQ(find<QGroupBox>(*window, QStringLiteral("frmDestination"))->title(), QStringLiteral("Destination"));
    EXPECT_EQ(window->chkTarnSUITE(1)->text(), QStringLiteral("TarnCONTROL"));
    EXPECT_EQ(window->chkTarnSUITE(2)->text(), QStringLiteral("TarnPLANNING"));

    // The positions count from 0 and are the ones setSubItems uses in the width test: column 2 is
    // "Mapped column" and column 3 is "Default".
    QStringList headers;
    for (int column = 0; column < window->lstControl()->columnCount(); ++column)
        headers << window->lstControl()->headerItem()->text(column);
    EXPECT_EQ(headers,
              QStringList({"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"}));
    EXPECT_EQ(window->fleTemplates()->Pattern(), QStringLiteral("*.csv"));
    EXPECT_TRUE(window->txtApplicationStore()->Locked());
    // The picture buttons never take the focus from the box they fill.
    for (QToolButton* picture : {window->imgFiles(), window->imgConnections(), window->imgDDConnections()})
        EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus) << picture->objectName().toStdString();
}

TEST_F(MainWindowLifeCycleTest, ChoosingATabShowsItsFrameAlone)
{
    // The window starts on the monitor tab, so the cases go to 2 and 3 first and come back to 1
    // last. That way each selection is a real change of tab.
    const struct {
        int tab;
        bool monitor, templates, settings;
    } cases[] = {{2, false, true, false}, {3, false, false, true}, {1, true, false, false}};
    for (const auto& c : cases) {
        window->tabOptions()->setSelectedIndex(c.tab);
        EXPECT_EQ(!window->fmMonitorFrame()->isHidden(), c.monitor) << c.tab;
        EXPECT_EQ(!window->Frame1()->isHidden(), c.templates) << c.tab;
        EXPECT_EQ(!window->fmTarnSUITEFrame()->isHidden(), c.settings) << c.tab;
    }
    // The frame is found by the tab's caption: one that names none leaves all three hidden.
    window->tabOptions()->setTabText(1, QStringLiteral("Other"));
    // setTabText counts from 0 and setSelectedIndex from 1, so both calls mean the same tab, the
    // one that was "Templates".
    window->tabOptions()->setSelectedIndex(2);
    EXPECT_TRUE(window->fmMonitorFrame()->isHidden());
    EXPECT_TRUE(window->Frame1()->isHidden());
    EXPECT_TRUE(window->fmTarnSUITEFrame()->isHidden());
}

// The load shows the stored folder, lists the destination's templates and loads the first one
// as a click on it would.
TEST_F(MainWindowLifeCycleTest, LoadShowsTheSettingsAndLoadsTheFirstTemplate)
{
    // Two of the four names are expected in the list for destination 1. notes.txt does not match
    // *.csv, and DGPPHouseholder.csv lacks the "DGSAP" start the others share in either letter
    // case. dgsapBN.csv comes before DGSAPFullPlans.csv only when case is ignored in sorting, as
    // "B" precedes "F".
    const QString folder = templateFolder({"DGSAPFullPlans.csv", "dgsapBN.csv", "DGPPHouseholder.csv", "notes.txt"});
    storeNumbers("1", "1");
    storeSetting(QStringLiteral("TemplateStore"), folder);
    window->Load();

    // The whole list is compared, so an extra, missing or reordered call fails. The last entry
    // carries the file name, which shows that the first template was loaded and not the second.
    EXPECT_EQ(calls,
              QStringList({"CollectDefaults", "DisplayDefaults", "DataDictionaryDescription", "LoadControl",
                           "LoadMapping dgsapBN.csv"}));
    EXPECT_EQ(window->txtApplicationStore()->Text(), folder);
    EXPECT_EQ(window->fleTemplates()->ListCount(), 2);
    EXPECT_EQ(window->fleTemplates()->ListIndex(), 0);
    EXPECT_EQ(window->txtTemplateName()->Text(), QStringLiteral("dgsapBN.csv"));
    // The document type is the file name without its extension, in the letter case of the file:
    // dgsapBN.csv gives dgsapBN.
    EXPECT_EQ(window->variables().m_strDocumentType, QStringLiteral("dgsapBN"));
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil V1.1 - [Manual Register]"));
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// The first start has no settings: the load skips what it cannot do and the caption stays.
TEST_F(MainWindowLifeCycleTest, AFirstStartLoadsWhatItCanAndKeepsTheCaption)
{
    window->Load();
    // -1 stands for no mode entered yet. Compared with the full load above, the calls for the
    // dictionary, the control and the mapping are absent.
    EXPECT_EQ(window->ProgramMode(), -1);
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "DisplayDefaults"}));
    EXPECT_EQ(window->fleTemplates()->ListCount(), 0);
    EXPECT_EQ(window->Caption(), QStringLiteral("Portvigil"));
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// Showing the window delivers its first resize; a resize writes the mode's caption again but
// keeps the monitor text and the status panel, so the last outcome stays to be read. A mode the
// user chooses starts afresh.
TEST_F(MainWindowLifeCycleTest, AShowOrResizeKeepsTheLastOutcome)
{
    storeNumbers("1", "1");
    frmMain shown;
    // Set before Load, because the load already makes calls that have to reach the recorder. The
    // list it writes to belongs to the fixture and so outlives this local window.
    shown.setRegistration(std::make_unique<shelltest::RecordingRegistration>(calls));
    shown.Load();
    ASSERT_EQ(shown.ProgramMode(), 1);
    ui::Panel* status = shown.stbStatusBar()->panel(QStringLiteral("monitoring"));
    EXPECT_EQ(status->Text(), QStringLiteral("Not Monitoring ......"));
    // Two marker texts that entering a mode would wipe, as the end of this test shows. If they
    // survive the show and the resize, neither of those entered the mode anew.
    shown.txtDGData()->setText(QStringLiteral("commentary"));
    status->setText(QStringLiteral("Record created with reference - TC/0101"));

    shown.Show();
    shown.resize(700, 450);
    // Show and resize events are delivered by the event loop, so it has to run before anything is
    // checked. Each turn handles what is pending for up to 10 ms, which bounds the wait.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(shown.txtDGData()->Text(), QStringLiteral("commentary"));
    EXPECT_EQ(status->Text(), QStringLiteral("Record created with reference - TC/0101"));
    EXPECT_EQ(shown.ProgramMode(), 1);
    // Only the closing bracket of a caption such as "Portvigil V1.1 - [Manual Register]" is
    // checked: the mode is still named after the resize.
    EXPECT_TRUE(shown.Caption().endsWith(u']'));

    // The mode is already 1, yet setting it again is not skipped: it clears the monitor text and
    // resets the panel.
    shown.setProgramMode(1);
    EXPECT_EQ(shown.txtDGData()->Text(), QString());
    EXPECT_EQ(status->Text(), QStringLiteral("Not Monitoring ......"));
}

// Each column of the column list is as wide as the longest text in it, its header included:
// rows filled while the window is hidden once it is shown, and a text made longer while the
// list can be seen after the event loop's next pass.
TEST_F(MainWindowLifeCycleTest, TheColumnListShowsWholeNamesAndHeaders)
{
    window->Load();
    window->tabOptions()->setSelectedIndex(2);
    ui::ListView* list = window->lstControl();
    ui::ListItem* row = list->add(QString(), QStringLiteral("APPLICATION_TYPE_DESCRIPTION"));
    row->setSubItems(2, QStringLiteral("SITE_ADDRESS + SITE_TOWN + SITE_COUNTY"));
    // Lets the event loop make a few passes, since the widths are brought up to date there and not
    // inside add or setSubItems.
    const auto settle = [] {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // These passes run while the window is still hidden. The widths are measured only after it is
    // shown and the loop has run again.
    settle();
    window->Show();
    settle();
    // Rows and headers may use different fonts, so each text is measured in its own. The checks
    // ask for at least the text's width, which leaves room for cell margins.
    const QFontMetrics rows(list->font());
    const QFontMetrics headers(list->header()->font());
    EXPECT_GE(list->header()->sectionSize(0), rows.horizontalAdvance(row->Text()));
    EXPECT_GE(list->header()->sectionSize(2), rows.horizontalAdvance(row->SubItems(2)));
    for (int column = 0; column < list->columnCount(); ++column)
        EXPECT_GE(list->header()->sectionSize(column), headers.horizontalAdvance(list->headerItem()->text(column)))
            << column;

    // Column 3 was empty in this row, so its header "Default" was its longest text until now. In
    // column 2 the new text has 40 characters against 38 before, so a width kept from the first
    // measurement would be too small.
    row->setSubItems(3, QStringLiteral("B/@RYEAR@/@RefNo@0000/EXTRA"));
    row->setSubItems(2, QStringLiteral("SITE_ADDRESS + SITE_TOWN + SITE_POSTCODE"));
    settle();
    EXPECT_GE(list->header()->sectionSize(2), rows.horizontalAdvance(row->SubItems(2)));
    EXPECT_GE(list->header()->sectionSize(3), rows.horizontalAdvance(row->SubItems(3)));
    // The user cannot drag them narrower.
    EXPECT_EQ(list->header()->sectionResizeMode(2), QHeaderView::Fixed);
}

TEST_F(MainWindowLifeCycleTest, UnloadSavesTheSettingsAndTellsZuduZuruTheListenerLeaves)
{
    // The listener library has to be registered before the window enters mode 2, after which DGate
    // must hold an object.
    installListener();
    window->Load();
    window->setProgramMode(2);
    window->setDataServerPath(QStringLiteral("zuduzuru-server --inbox in"));
    // The test's own reference keeps the listener alive after Unload has let go of the window's,
    // so its counters can be read and a document sent through it afterwards.
    const com::ObjectPtr listener = window->DGate();
    ASSERT_TRUE(listener);

    EXPECT_TRUE(window->Unload());
    EXPECT_FALSE(window->isLoaded());
    EXPECT_EQ(countOf(listener, "Disconnects"), 1);
    EXPECT_EQ(countOf(listener, "LastFlag"), 0);
    EXPECT_FALSE(window->DGate());
    EXPECT_EQ(storedSetting(QStringLiteral("ProgramMode")), QStringLiteral("2"));
    EXPECT_EQ(storedSetting(QStringLiteral("DataServerPath")), QStringLiteral("zuduzuru-server --inbox in"));

    // Let go: its documents no longer reach the window.
    calls.clear();
    // The load has already recorded calls, so the list is emptied first. Anything in it after
    // SendDocument could only come from a window still connected to the listener.
    vb::Variant args[] = {vb::Variant("<doc/>"), vb::Variant(int32_t(1)), vb::Variant(int32_t(0))};
    listener->invoke(QStringLiteral("SendDocument"), com::CallKind::Method, args);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// Without a listener object the call to it fails and is skipped; the settings are still saved.
TEST_F(MainWindowLifeCycleTest, UnloadWithoutAListenerStillSavesTheSettings)
{
    // The order matters. The first pass relies on there being no stored settings, which leaves the
    // mode at -1; its Unload then saves "-1", so the second pass loads a stored mode and has to
    // enter mode 1 explicitly.
    for (const int32_t mode : {-1, 1}) {
        frmMain unloaded;
        unloaded.setRegistration(std::make_unique<shelltest::RecordingRegistration>(calls));
        unloaded.Load();
        if (mode == 1)
            unloaded.setProgramMode(1);
        ASSERT_EQ(unloaded.ProgramMode(), mode);
        EXPECT_TRUE(unloaded.Unload());
        EXPECT_FALSE(unloaded.isLoaded());
        EXPECT_EQ(storedSetting(QStringLiteral("ProgramMode")), QString::number(mode));
    }
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

// Closing the window, whether the desktop asks on the user's behalf or the application closes
// its windows as it quits, only hides it: nothing is unloaded or saved.
TEST_F(MainWindowLifeCycleTest, ClosingTheWindowOnlyHidesIt)
{
    window->Load();
    for (const bool byTheDesktop : {true, false}) {
        window->Show();
        // The native window exists only once the widget has been shown, and the desktop's way of
        // closing goes through it.
        ASSERT_TRUE(window->windowHandle());
        // QWindow::close stands for the desktop's request and QWidget::close for the
        // application's. Both must answer true: a refused close would hold up the application's
        // quitting.
        EXPECT_TRUE(byTheDesktop ? window->windowHandle()->close() : window->close());
        EXPECT_FALSE(window->isVisible()) << byTheDesktop;
        EXPECT_TRUE(window->isLoaded()) << byTheDesktop;
    }
    EXPECT_EQ(storedSetting(QStringLiteral("ProgramMode")), QStringLiteral("<none>"));
}

TEST_F(MainWindowLifeCycleTest, TheFileMenuHidesAndAppliesOrSavesTheTemplate)
{
    window->Load();
    window->Show();
    calls.clear();
    window->mnuMinToTray()->trigger();
    EXPECT_FALSE(window->isVisible());
    // The hidden option is still the selected one, so applying enters Manual Register.
    EXPECT_EQ(window->ProgramMode(), 1);
    EXPECT_EQ(storedSetting(QStringLiteral("ProgramMode")), QStringLiteral("1"));
    // The space after LoadDefaults belongs to the entry: the recorder puts the argument behind it,
    // as in "LoadMapping dgsapBN.csv", and here the argument is empty.
    EXPECT_EQ(calls, QStringList({"CollectDefaults", "LoadDefaults ", "DisplayDefaults"}));

    calls.clear();
    // Saving records the template call alone, so it does not apply the settings as minimising
    // does.
    window->mnuSave()->trigger();
    EXPECT_EQ(calls, QStringList({"SaveMappingTemplate"}));
}

TEST_F(MainWindowLifeCycleTest, AboutShowsTheAboutBoxOverTheWindow)
{
    bool shown = false;
    // The answer is set up before the menu item is triggered, because it runs while the modal box
    // is open. Its form.Unload() closes the box and lets trigger() return. The flag proves that
    // the answer ran; without it, the checks inside could be skipped unnoticed.
    modals().expect(QStringLiteral("frmAbout"), [&](ui::Form& form) {
        shown = true;
        EXPECT_EQ(form.parentWidget(), window.get());
        EXPECT_EQ(form.Caption(), QStringLiteral("About Portvigil"));
        form.Unload();
    });
    window->mnuHelpAbout()->trigger();
    EXPECT_TRUE(shown);
}

// The configured command starts its program directly: what looks like shell syntax is handed to
// it as arguments. A command that cannot start goes to the window's error routine, unseen.
TEST_F(MainWindowLifeCycleTest, StartServerRunsTheConfiguredCommandWithoutAShell)
{
    // Both the folder and the script have a space in their names, so the command works only if its
    // quotes are honoured.
    const std::filesystem::path folder = dir() / "server folder";
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "fake server.sh";
    // The program writes its arguments to the .ran file, one to a line. The object is a temporary,
    // but the script it makes stays for the window to start.
    quorvane::test::RecordingProgram(script, script.string() + ".ran");
    const std::filesystem::path injected = dir() / "injected";

    NotingWindow noting;
    // A shell would end the command at the semicolon and run touch, creating the injected file.
    // Started directly, the program gets four arguments: --inbox, two words (its quotes removed),
    // ;touch and the path.
    noting.setDataServerPath(
        QStringLiteral("\"%1\" --inbox \"two words\" ;touch %2")
            .arg(QString::fromStdString(script.string()), QString::fromStdString(injected.string())));
    noting.mnuStartServer()->trigger();
    EXPECT_TRUE(noting.failures.isEmpty()) << noting.failures.join(u'\n').toStdString();

    const std::filesystem::path ran = script.string() + ".ran";
    // The server runs as a process of its own and may write after trigger() has returned, so the
    // test waits for the lines. Only then does the missing injected file mean anything.
    EXPECT_EQ(quorvane::test::waitForLines(ran),
              (std::vector<std::string>{"--inbox", "two words", ";touch", injected.string()}));
    EXPECT_FALSE(std::filesystem::exists(injected));

    // An empty or blank command gives 5, an invalid procedure call; a program that does not exist
    // gives 53, file not found.
    const struct {
        QString command;
        const char* failure;
    } failing[] = {
        {QString(), "frmMain.mnuStartServer_Click 5"},
        {QStringLiteral("   "), "frmMain.mnuStartServer_Click 5"},
        {QString::fromStdString((folder / "missing-server").string()), "frmMain.mnuStartServer_Click 53"},
    };
    for (const auto& c : failing) {
        noting.failures.clear();
        noting.setDataServerPath(c.command);
        noting.mnuStartServer()->trigger();
        // The whole list is compared, so each command must fail exactly once.
        EXPECT_EQ(noting.failures, QStringList({QString::fromUtf8(c.failure)})) << c.command.toStdString();
    }
    // The failures went through ErrorHandler, yet none of them left a record in the error log.
    EXPECT_TRUE(errorLogBytes().isEmpty());
}

} // namespace
