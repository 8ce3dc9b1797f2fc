/*
 * Drives the launcher's main window from start-up to its finish page, with a disc of test files in
 * place of a real one. A test writes the settings and version files first and builds TMainForm
 * afterwards, since the constructor reads the settings and show() runs the update checks. The
 * checks style the update buttons, and whether they find a required update decides which page Next
 * opens. UpdateChecksTest holds the settings and file versions that its tests share and then vary.
 * The last test takes the scripted boxes out to look at real ones.
 */
#include "DiscTest.h"

#include "launcher/CdSetupUnit1.h"
#include "launcher/LauncherApplication.h"
#include "launcher/LogoAnimation.h"
#include "launcher/PageControl.h"
#include "launcher/ViewReadme.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SystemInfo.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace fs = std::filesystem;
using quorvane::test::DiscTest;
using quorvane::test::kPages;

TEST_F(DiscTest, StartUpReadsTheSettingsAndOpensOnTheWelcomePage)
{
    // The byte E9 is an e with an acute accent in Latin-1. The space after it ends the hex escape,
    // which would otherwise take in the D of Demo.
    writeSettings("[Misc]\nTitle=Atlavie \xE9 Demo\nLogoPath=cdsetup\\logo.avi\nHideFinishNextButton=1\n"
                  "DontWaitResults=0\n");
    const TMainForm form;
    EXPECT_EQ(child<QLabel>(form, "TitlePanel")->text(), QStringLiteral("Atlavie \u00e9 Demo"));
    EXPECT_EQ(child<QPlainTextEdit>(form, "consoleRichText")->toPlainText(),
              QStringLiteral("Setup Launcher for Atlavie \u00e9 Demo started"));
    EXPECT_EQ(form.WizardPages()->activePage(), page(form, "DemoWizardWelcomeSheet"));
    PageControl& pages = *form.WizardPages();
    EXPECT_TRUE(pages.isTabVisible(page(form, "DemoWizardWelcomeSheet")));
    EXPECT_TRUE(pages.isTabVisible(page(form, "DemoWizardAtlavieInstall")));
    EXPECT_TRUE(pages.isTabVisible(page(form, "DemoWizardFinishSheet")));
    EXPECT_FALSE(pages.isTabVisible(page(form, "StandardSheet")));
    EXPECT_FALSE(pages.isTabVisible(page(form, "DemoWizardDataInstall")));
    EXPECT_FALSE(pages.isTabVisible(page(form, "SystemUpdatesSheet")));
    EXPECT_EQ(pages.tabCaption(page(form, "DemoWizardFinishSheet")), QStringLiteral("Finish |"));
    EXPECT_EQ(child<QFrame>(form, "stopWaitingPanel")->width(), 0);
    EXPECT_FALSE(child(form, "InstallAtlavieNextButton")->isEnabled());
    EXPECT_FALSE(form.DontWaitResults());
    EXPECT_FALSE(form.windowIcon().isNull());
    auto* logo = child<LogoAnimation>(form, "LogoAnimation");
    // The settings value keeps its backslashes behind the native disc path.
    EXPECT_EQ(logo->FileName(), disc().string() + "\\cdsetup\\logo.avi");
    EXPECT_EQ(logo->FrameCount(), 1);
    EXPECT_TRUE(logo->Active());
    // The program folder was current only while the window was built.
    EXPECT_EQ(fs::current_path(), dir() / "elsewhere");
}

TEST_F(DiscTest, TheUpdatesTabAndTheAdvancedButtonFollowTheSettings)
{
    struct Case {
        const char* settings;
        bool tabVisible;
        bool advancedVisible;
    };
    // The values are read as numbers: yes counts as off and 0x1 as on. The advanced button is
    // there for a hidden tab, so the third case, where the tab shows by default, hides the button
    // even though its setting is 1.
    const Case cases[] = {
        {"", false, false},
        {"ShowSystemUpdatesAdvancedButton=1\n", false, true},
        {"ShowSystemUpdatesByDefault=1\nShowSystemUpdatesAdvancedButton=1\n", true, false},
        {"ShowSystemUpdatesByDefault=yes\nShowSystemUpdatesAdvancedButton=0x1\n", false, true},
    };
    for (const Case& c : cases) {
        writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\n") + c.settings);
        const TMainForm form;
        EXPECT_EQ(form.WizardPages()->isTabVisible(page(form, "SystemUpdatesSheet")), c.tabVisible) << c.settings;
        // isHidden() answers for the button itself, even in a form that was not shown.
        EXPECT_EQ(!child(form, "SystemUpdatesButton1")->isHidden(), c.advancedVisible) << c.settings;
    }
}

// Runs start-up against a disc that a case has altered. A missing page or an unusable icon ends it
// with a box; an unusable clip leaves the animation without frames and the window is still built.
TEST_F(DiscTest, AMissingPageOrABadIconEndsStartUpAndAMissingClipDoesNot)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* error; // null: start-up goes on
    };
    const Case cases[] = {
        {"missing page", [&] { fs::remove(disc() / "cdsetup" / "finish.htm"); },
         "Can't locate file: cdsetup\\finish.htm"},
        {"icon that is no icon", [&] { writeFile(disc() / "cdsetup" / "cdsetup.ico", "not an icon"); },
         "Icon image is not valid"},
        {"missing icon", [&] { fs::remove(disc() / "cdsetup" / "cdsetup.ico"); },
         "Cannot open file \"cdsetup\\cdsetup.ico\""},
        {"missing clip", [&] { fs::remove(disc() / "cdsetup" / "logo.avi"); }, nullptr},
        {"the default clip, an icon", [&] { writeSettings("[Misc]\n"); }, nullptr},
    };
    // Each case on the disc made whole again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* page : kPages)
            writeFile(disc() / "cdsetup" / page, "<html></html>");
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        icon.save(QString::fromStdString((disc() / "cdsetup" / "cdsetup.ico").string()), "ICO");
        writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\n");
        // Must follow the rebuilding above, which would undo the case's change.
        c.arrange();
        if (c.error) {
            // RunLauncher reports the failure in this box and still returns 0, so the box is the
            // sign of the error.
            boxes().expect("discstart2", c.error);
            EXPECT_EQ(RunLauncher(*qApp), 0);
        } else {
            const TMainForm form;
            EXPECT_EQ(child<LogoAnimation>(form, "LogoAnimation")->FrameCount(), 0);
            EXPECT_TRUE(child<LogoAnimation>(form, "LogoAnimation")->pixmap().isNull());
        }
        EXPECT_EQ(fs::current_path(), dir() / "elsewhere");
    }
}

// Each update is one key that recurs in several sections: the minimum version, the file whose
// version is read, and for some an included version, an optional mark or a hint. [HintsOrDisable]
// has to stay last, because a test appends more of its keys to the end of this text.
constexpr const char* kUpdateSettings = "[Misc]\n"
                                        "LogoPath=cdsetup\\logo.avi\n"
                                        "HideSysUpdNextButton=1\n"
                                        "[MinVersion]\n"
                                        "MDACPath=2.5.0.0\n"
                                        "Msxml3InstallPath=8.0\n"
                                        "WindowsInstallerPath=2.0.2600.0\n"
                                        "ScriptingInstallPath=5.6\n"
                                        "NetFrameworkInstallPath=1.1.4322.0\n"
                                        "[IncludedVersion]\n"
                                        "WindowsInstallerPath=3.1.4000.0\n"
                                        "[Optional]\n"
                                        "ScriptingInstallPath=1\n"
                                        "[IndicatorModule]\n"
                                        "MDACPath=$SF(System)\\msado15.dll\n"
                                        "Msxml3InstallPath=$SF(System)\\msxml3.dll\n"
                                        "WindowsInstallerPath=$SF(System)\\msi.dll\n"
                                        "ScriptingInstallPath=$SF(System)\\scrrun.dll\n"
                                        "NetFrameworkInstallPath=$SF(CommonFiles)\\Microsoft Shared\\mscoree.dll\n"
                                        "[HintsOrDisable]\n"
                                        "MDACPath=MDAC 2.5\n";

class UpdateChecksTest : public DiscTest {
protected:
    // Gives the updates different outcomes: MDAC 2.1 is below its minimum 2.5; MSXML 8.20 exceeds
    // 8.0; Windows Installer 2.0.2600.2 meets its minimum but is older than the included
    // 3.1.4000.0; the .NET file 1.1.4322.573 meets 1.1.4322.0. No scrrun.dll is written, which
    // leaves the optional scripting update missing.
    UpdateChecksTest()
    {
        writeSettings(kUpdateSettings);
        writeVersion(system("msado15.dll"), 2, 1, 0, 0);
        writeVersion(system("msxml3.dll"), 8, 20, 8730, 1);
        writeVersion(system("msi.dll"), 2, 0, 2600, 2);
        writeVersion("C:\\Program Files\\Common Files\\Microsoft Shared\\mscoree.dll", 1, 1, 4322, 573);
    }

    // A button's visible state in one value. The defaulted comparison covers all five members, so
    // a single EXPECT_EQ checks the whole button.
    struct Look {
        bool bold, italic, underline;
        QColor colour;
        QString hint;
        bool operator==(const Look&) const = default;
    };
    static Look look(const QPushButton* button)
    {
        return {button->font().bold(), button->font().italic(), button->font().underline(),
                button->palette().color(QPalette::ButtonText), HintOf(button)};
    }
};

TEST_F(UpdateChecksTest, EachOutcomeStylesItsButtonAndTheWizardFollowsTheCount)
{
    // Has to be there before show(), as the checks expand $SF(CommonFiles) from it; without it the
    // .NET update counts as required.
    writeCommonFilesDir("C:\\Program Files\\Common Files");
    TMainForm form;
    // Taken before show() runs the checks, as the colour that an unstyled button keeps.
    const QColor plain = child(form, "WindowsScriptButton")->palette().color(QPalette::ButtonText);
    form.show();
    const QColor red(255, 0, 0), green(0, 128, 0);
    EXPECT_EQ(look(child(form, "InstallMDAC21Button2")),
              (Look{true, false, false, red, "Launch MDAC 2.5 (REQUIRED - Version is insufficient)"}));
    EXPECT_EQ(look(child(form, "MSXMLButton")), (Look{false, true, false, green, "Launch  (already installed)"}));
    EXPECT_EQ(look(child(form, "WindowsInstallerButton")),
              (Look{false, false, true, green, "Launch  (installed version OK - this version is later)"}));
    EXPECT_EQ(look(child(form, "WindowsScriptButton")),
              (Look{false, false, false, plain, "Launch  (OPTIONAL - Automatically installed by application)"}));
    EXPECT_EQ(look(child(form, "NetFrameworkInstallButton")),
              (Look{false, true, false, green, "Launch  (already installed)"}));
    EXPECT_EQ(child(form, "MSXMLButton")->toolTip(), HintOf(child(form, "MSXMLButton")));

    // One update required: the install button of the page is neither bold nor enabled.
    QPushButton* next = child(form, "GotoAtlavieInstallButton");
    EXPECT_FALSE(next->font().bold());
    EXPECT_FALSE(next->isEnabled());

    // The update is installed meanwhile; coming back to the window runs the checks again.
    writeVersion(system("msado15.dll"), 2, 5, 0, 0);
    // Sent directly, so the test does not depend on the platform to activate the window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    EXPECT_EQ(look(child(form, "InstallMDAC21Button2")),
              (Look{false, true, false, green, "Launch MDAC 2.5 (already installed)"}));
    EXPECT_TRUE(next->font().bold());
    EXPECT_TRUE(next->isEnabled());
    // False means that no update is required.
    EXPECT_FALSE(form.CheckSystemUpdates());
}

TEST_F(UpdateChecksTest, AFolderTokenThatCannotBeExpandedCountsAsRequired)
{
    // Nothing wrote CommonFilesDir: the .NET check fails before it touches the button.
    TMainForm form;
    form.show();
    QPushButton* net = child(form, "NetFrameworkInstallButton");
    // The hint is still the one from before the check, and the button is not bold, because the
    // check gave up before styling it. The 1 returned below counts as a required update.
    EXPECT_EQ(HintOf(net), QStringLiteral("Launch Launch .NET Framework System Update"));
    EXPECT_FALSE(net->font().bold());
    EXPECT_EQ(form.CheckSystemUpdate("NetFrameworkInstallPath", net), 1);

    // The same call succeeds once the folder is known, so the earlier failure is not remembered.
    writeCommonFilesDir("C:\\Program Files\\Common Files");
    EXPECT_EQ(form.CheckSystemUpdate("NetFrameworkInstallPath", net), 0);
    EXPECT_EQ(HintOf(net), QStringLiteral("Launch  (already installed)"));
}

TEST_F(UpdateChecksTest, HideAndDisableAreExactWordsAndChecksNeverShowOrEnable)
{
    writeCommonFilesDir("C:\\Program Files\\Common Files");
    std::string settings = kUpdateSettings;
    // Inserted in front of HideSysUpdNextButton, which puts the key in [Misc]; the lines appended
    // below land in [HintsOrDisable], the last section.
    settings.insert(settings.find("HideSysUpd"), "DisableSystemUpdateIfVersionSufficient=1\n");
    // Key names ignore case; the values HIDE and DISABLE do not.
    writeSettings(settings + "MSXML3INSTALLPATH=HIDE\nWindowsInstallerPath=DISABLE\nScriptingInstallPath=hide\n");
    TMainForm form;
    form.show();
    EXPECT_TRUE(child(form, "MSXMLButton")->isHidden());
    EXPECT_FALSE(child(form, "WindowsInstallerButton")->isEnabled());
    EXPECT_EQ(HintOf(child(form, "WindowsInstallerButton")), QStringLiteral("Microsoft Windows Installer"));
    // Lower-case hide is an ordinary hint, so it appears in the text instead of hiding the button.
    EXPECT_EQ(HintOf(child(form, "WindowsScriptButton")),
              QStringLiteral("Launch hide (OPTIONAL - Automatically installed by application)"));
    // Sufficient: disabled; required again later: stays disabled.
    QPushButton* net = child(form, "NetFrameworkInstallButton");
    EXPECT_FALSE(net->isEnabled());
    // Without the file the update is required again: the check returns true and makes the button
    // bold, but leaves it disabled.
    fs::remove(win32::nativePath("C:\\Program Files\\Common Files\\Microsoft Shared\\mscoree.dll"));
    EXPECT_TRUE(form.CheckSystemUpdates());
    EXPECT_FALSE(net->isEnabled());
    EXPECT_TRUE(net->font().bold());
}

TEST_F(DiscTest, ShowTimeSetUpRunsOnceWithTheConfiguredNames)
{
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nCaption=Disc Caption\nProductNameWithoutCompanyVersion=Prod\n"
                  "[HintsOrDisable]\nApplication=Main\n");
    TMainForm form;
    form.show();
    // Hiding and showing again brings a second show event; the names below must come out as after
    // the first.
    form.hide();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Disc Caption"));
    EXPECT_EQ(form.ProductName(), "Prod");
    EXPECT_EQ(child(form, "InstallAtlavieDemoButton")->text(), QStringLiteral("&Install Prod"));
    EXPECT_EQ(HintOf(child(form, "InstallAtlavieDemoButton")), QStringLiteral("Launch Main"));
    EXPECT_EQ(form.WizardPages()->tabCaption(page(form, "DemoWizardAtlavieInstall")),
              QStringLiteral("Install Prod -->"));
    for (const char* help : {"Button4", "Button5", "Button7", "ViewAdminHelpFileButton"})
        EXPECT_TRUE(child(form, help)->isHidden()) << help;
    // The install page's Next keeps its hint without showing it.
    EXPECT_FALSE(HintOf(child(form, "InstallAtlavieNextButton")).isEmpty());
    EXPECT_TRUE(child(form, "InstallAtlavieNextButton")->toolTip().isEmpty());

    // The second form is built after this write and so reads the new settings.
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nHelpFilePath=doc\\help.chm\n");
    TMainForm withHelp;
    withHelp.show();
    for (const char* help : {"Button4", "Button5", "Button7", "ViewAdminHelpFileButton"})
        EXPECT_FALSE(child(withHelp, help)->isHidden()) << help;
    // No product name is configured this time, so the built-in one fills the caption.
    EXPECT_EQ(child(withHelp, "InstallAtlavieDemoButton")->text(), QStringLiteral("&Install BriskLANE"));
}

TEST_F(UpdateChecksTest, NavigationFollowsTheChecksAndOnlyTheUsersTabChangeRunsThem)
{
    writeCommonFilesDir("C:\\Program Files\\Common Files");
    TMainForm form;
    form.show();
    PageControl& pages = *form.WizardPages();
    QWidget* updates = page(form, "SystemUpdatesSheet");

    // A required update: Next on the welcome page reveals and opens the updates page.
    child(form, "WelcomeNextButton")->click();
    EXPECT_EQ(pages.activePage(), updates);
    EXPECT_TRUE(pages.isTabVisible(updates));

    child(form, "GotoAtlavieInstallButton")->click(); // disabled while an update is required
    EXPECT_EQ(pages.activePage(), updates);

    // The update is installed; a page set from code does not run the checks ...
    writeVersion(system("msado15.dll"), 2, 5, 0, 0);
    // MDAC is now at its minimum 2.5, yet its button stays bold from the last check, which shows
    // that this call ran none.
    pages.setActivePage(page(form, "DemoWizardWelcomeSheet"));
    EXPECT_TRUE(child(form, "InstallMDAC21Button2")->font().bold());
    // ... the user's tab does.
    pages.tabButton(page(form, "DemoWizardAtlavieInstall"))->click();
    EXPECT_EQ(pages.activePage(), page(form, "DemoWizardAtlavieInstall"));
    EXPECT_FALSE(child(form, "InstallMDAC21Button2")->font().bold());

    // Nothing required: Next goes straight to the install page; the updates tab stays.
    pages.setActivePage(page(form, "DemoWizardWelcomeSheet"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter); // Enter presses the page's default button
    EXPECT_EQ(pages.activePage(), page(form, "DemoWizardAtlavieInstall"));
    EXPECT_TRUE(pages.isTabVisible(updates));

    child(form, "InstallAtlavieNextButton")->click();
    EXPECT_EQ(pages.activePage(), page(form, "DemoWizardFinishSheet"));
    form.SystemUpdatesButton1Click();
    EXPECT_EQ(pages.activePage(), updates);
    // The button that was disabled above works now, since the tab click found nothing required.
    child(form, "GotoAtlavieInstallButton")->click();
    EXPECT_EQ(pages.activePage(), page(form, "DemoWizardAtlavieInstall"));
}

TEST_F(DiscTest, NothingRequiredKeepsTheUpdatesTabHidden)
{
    // This test writes no version files, yet nothing is required, because the keys under
    // [MinVersion] name no version.
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\n[MinVersion]\nMDACPath=\nMsxml3InstallPath=\n"
                  "WindowsInstallerPath=\nScriptingInstallPath=\nNetFrameworkInstallPath=\n");
    TMainForm form;
    form.show();
    child(form, "WelcomeNextButton")->click();
    EXPECT_EQ(form.WizardPages()->activePage(), page(form, "DemoWizardAtlavieInstall"));
    EXPECT_FALSE(form.WizardPages()->isTabVisible(page(form, "SystemUpdatesSheet")));
}

TEST_F(DiscTest, TheConsoleKeepsItsNewestLineInView)
{
    TMainForm form;
    form.show();
    // Forty lines and the start-up line make 41, enough to need scrolling. The check that
    // maximum() is above 0 proves that; otherwise value() and maximum() could both be 0 and their
    // comparison would mean nothing.
    for (int i = 0; i < 40; ++i)
        form.AddConsoleLine("line " + std::to_string(i));
    auto* console = child<QPlainTextEdit>(form, "consoleRichText");
    EXPECT_EQ(console->document()->lineCount(), 41);
    EXPECT_GT(console->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(console->verticalScrollBar()->value(), console->verticalScrollBar()->maximum());
    // characterCount() includes the closing paragraph separator, so the last cursor position is
    // one less.
    EXPECT_EQ(console->textCursor().position(), console->document()->characterCount() - 1);
}

TEST_F(DiscTest, TheWindowOpensInTheMiddleOfTheScreen)
{
    TMainForm form;
    form.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Within the few pixels that the window frame and rounding take.
    const QPoint offset = form.frameGeometry().center() - screen.center();
    EXPECT_LE(std::abs(offset.x()), 4) << form.frameGeometry().x() << " on " << screen.width();
    EXPECT_LE(std::abs(offset.y()), 4) << form.frameGeometry().y() << " on " << screen.height();
    // Rules out a window left at the origin, which the centre test alone would accept if the
    // window nearly filled the screen.
    EXPECT_NE(form.frameGeometry().topLeft(), QPoint(0, 0));
}

TEST_F(DiscTest, MessageBoxesBelongToTheWindowTheyShowOver)
{
    TMainForm form;
    form.show();
    TShowReadmeForm readme(&form);
    // The empty hook takes the scripted one out so that a real QMessageBox appears, and
    // InstallWindowHooks() then sets up the launcher's own handling. The scripted hook is kept and
    // must be put back at the end, before the fixture's ScriptedBoxes restores the one it
    // replaced.
    const win32::MessageBoxHook scripted = win32::setMessageBoxHook({});
    InstallWindowHooks();
    struct Case {
        const char* name;
        win32::HWND owner;
        bool readmeInFront;
        QWidget* expected;
    };
    const Case cases[] = {
        {"the window given", form.WindowHandle(), false, &form},
        {"none given: the main window", nullptr, false, &form},
        {"none given, the readme in front", nullptr, true, &readme},
        {"a handle that is no window of ours", reinterpret_cast<win32::HWND>(0x1234), false, &form},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // open() returns at once and leaves the readme modal, which makes it the window in front
        // for the box that follows.
        if (c.readmeInFront)
            readme.open();
        QWidget* owner = nullptr;
        // MessageBoxA blocks until the box closes, so this is queued first and fires inside the
        // box's event loop. It notes the parent and accepts the box, which lets the call return
        // OK. If no box is up, owner stays null and matches none of the expected windows.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            owner = box->parentWidget();
            box->accept();
        });
        EXPECT_EQ(win32::MessageBoxA(c.owner, "text", "caption", win32::mb::OK), win32::id::OK);
        EXPECT_EQ(owner, c.expected);
        readme.close();
    }
    win32::setMessageBoxHook(scripted);
}

} // namespace
