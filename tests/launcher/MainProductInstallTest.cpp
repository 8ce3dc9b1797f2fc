/*
 * Drives the launcher's main product install from button click to console text. Each fixture test
 * writes a settings file and builds a TMainForm, clicks InstallAtlavieDemoButton, then reads the
 * console, the active wizard page and the recorded runs. An installer runner put in by the fixture
 * stands between the form and msiexec: it stores the command and returns the chosen exit code. Two
 * tests take it out again and let the real runner start a msiexec copied into the system folder.
 * Settings, exit code and expected message boxes have to be in place before the click, since the
 * assertions right after it rely on the whole install having run.
 */
#include "DiscTest.h"

#include "launcher/CdSetupUnit1.h"
#include "launcher/MsiInstall.h"
#include "launcher/PageControl.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/Msi.h"
#include "platform/win32/Security.h"
#include "platform/win32/TempFolder.h"

#include "tests/fixtures/RecordingProgram.h"
#include "tests/fixtures/ScopedEnv.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorvane::samples::PeImage;
using quorvane::samples::PeImageOptions;
using quorvane::test::DiscTest;
using quorvane::test::RecordingProgram;

// The same code goes into the settings, the package text and the installed product record, so a
// lookup by product code finds what a test installed.
constexpr const char* kProduct = "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}";

// Starts each test as an administrator, with Windows Installer 2.0.2600.0 and a known product
// code, so a test changes only the condition it is about. The overrides outlive a single form,
// which is why the destructor takes them back.
class MainProductInstallTest : public DiscTest {
protected:
    MainProductInstallTest()
    {
        win32::setAdministratorOverride(true);
        writeMsiVersion(2, 0, 2600, 0);
        writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nProductCode=") + kProduct + "\n");
        // The runner captures this and writes to the fixture's members, so it must not stay
        // installed after the fixture is gone. The earlier runner is kept here and put back by the
        // destructor, even when a test has meanwhile installed another one.
        m_previous = SetInstallerRunner([this](const std::string& program, const std::string& arguments) {
            runs.push_back({program, arguments});
            return exitCode;
        });
    }
    ~MainProductInstallTest() override
    {
        SetInstallerRunner(m_previous);
        win32::setAdministratorOverride(std::nullopt);
    }

    static void writeMsiVersion(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        writeVersion(system("msi.dll"), a, b, c, d);
    }
    // The first line that a started viewer wrote to the file, once it is there.
    static std::string viewed(const fs::path& file)
    {
        // An empty result becomes an empty string, so a viewer that never wrote fails the
        // comparison instead of calling front() on an empty vector.
        const std::vector<std::string> lines = quorvane::test::waitForLines(file);
        return lines.empty() ? std::string() : lines.front();
    }
    static QStringList console(const TMainForm& form)
    {
        // Splitting keeps empty pieces: console text that ends in a newline gives a last element
        // of "", which the failure cases below expect after the return code line.
        return child<QPlainTextEdit>(form, "consoleRichText")->toPlainText().split(QLatin1Char('\n'));
    }
    // This is the path in Windows form, as it appears in arguments and message texts. File access
    // on the host goes through win32::nativePath first.
    std::string logPath() const { return win32::tempFolder() + "\\av130log.txt"; }
    std::string package() const { return disc().string() + "\\install\\av130.msi"; }

    struct Run {
        std::string program, arguments;
    };
    // Filled by the fixture's runner only; it stays empty in tests that switch to the real one.
    std::vector<Run> runs;
    win32::DWORD exitCode = 0;

private:
    InstallerRunner m_previous;
};

TEST(MsiArgumentsTest, LoggingPackageAndUpgradeProperties)
{
    EXPECT_EQ(BuildMsiArguments(true, "*v", "C:\\t\\av130log.txt", "D:\\install\\av130.msi", false, "", ""),
              " /l*v \"C:\\t\\av130log.txt\" /i \"D:\\install\\av130.msi\"");
    // The flag adds REINSTALL=ALL, and the extra property text goes last, after the reinstall
    // properties.
    EXPECT_EQ(BuildMsiArguments(true, "*v", "L", "P", true, "vmos", "MINORUPGRADEFROMCDSETUP=1"),
              " /l*v \"L\" /i \"P\" REINSTALLMODE=vmos REINSTALL=ALL MINORUPGRADEFROMCDSETUP=1");
    // With logging off, the level and the log path are dropped although both are passed. The mode
    // does not depend on the upgrade flag: "amus" with false still gives REINSTALLMODE=amus, but
    // no REINSTALL=ALL.
    EXPECT_EQ(BuildMsiArguments(false, "*v", "L", "P", false, "amus", ""), " /i \"P\" REINSTALLMODE=amus");
    // 551832143 is 0x20E44A4F, the value ProcessCallBack::CheckCancel returns once a stop is
    // requested, so a wait the user ended is told apart from a failed install.
    EXPECT_EQ(ClassifyInstallResult(551832143), InstallResult::Stopped);
    EXPECT_EQ(ClassifyInstallResult(-1), InstallResult::Failed);
}

TEST_F(MainProductInstallTest, EachResultEndsTheInstallItsOwnWay)
{
    // One row gives an exit code and the traces it must leave. Next and Install share the default
    // role: the check below expects Install to be the default button exactly when Next is not.
    struct Case {
        win32::DWORD code;
        QStringList lines; // after "Finished waiting for installer: "
        const char* page;
        bool nextEnabled;
        bool nextDefault;
    };
    // Only 0 moves on to the finish page. 3010 also enables Next but stays on the install page,
    // and 1641 writes nothing after the finished line. 1602 counts as a cancel and expects no box,
    // while 1622 and 1603 print their code and each raise a different box.
    const Case cases[] = {
        {0, {"Launched installation completed successfully"}, "DemoWizardFinishSheet", true, true},
        {551832143, {"User stopped waiting for installer to complete"}, "DemoWizardAtlavieInstall", false, false},
        {1641, {}, "DemoWizardAtlavieInstall", false, false},
        {3010,
         {"Launched installation completed successfully but installer requested a machine restart"},
         "DemoWizardAtlavieInstall",
         true,
         false},
        {1602, {"Launched installer was cancelled"}, "DemoWizardAtlavieInstall", false, false},
        {1622, {"Return Code is (1622)", ""}, "DemoWizardAtlavieInstall", false, false},
        {1603, {"Return Code is (1603)", ""}, "DemoWizardAtlavieInstall", false, false},
    };
    writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nHideFinishNextButton=1\nProductCode=") + kProduct
                  + "\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TMainForm form;
        // Set explicitly so that staying on the install page and moving to the finish page are
        // distinct outcomes for each code.
        form.WizardPages()->setActivePage(page(form, "DemoWizardAtlavieInstall"));
        exitCode = c.code;
        if (c.code == 1622)
            boxes().expect("discstart2", "The installation failed because of a problem with the log.");
        if (c.code == 1603)
            boxes().expect("Install Failure - View Log ?", InstallFailureText(1603, logPath()), win32::id::NO);
        child(form, "InstallAtlavieDemoButton")->click();
        const QStringList lines = console(form);
        const int finished = static_cast<int>(lines.indexOf(QStringLiteral("Finished waiting for installer: ")));
        // indexOf gives -1 for a missing line, and mid(0) would then compare the whole console, so
        // the test stops here first.
        ASSERT_GE(finished, 0);
        EXPECT_EQ(lines.mid(finished + 1), c.lines);
        EXPECT_EQ(form.WizardPages()->activePage(), page(form, c.page));
        EXPECT_EQ(child(form, "InstallAtlavieNextButton")->isEnabled(), c.nextEnabled);
        EXPECT_EQ(child(form, "InstallAtlavieNextButton")->isDefault(), c.nextDefault);
        EXPECT_EQ(child(form, "InstallAtlavieDemoButton")->isDefault(), !c.nextDefault);
    }
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().program, win32::systemFolder() + "\\msiexec.exe");
    // No product is on record in this test, so the command holds only the log switch and the
    // package, without reinstall properties. The leading space is part of the built string.
    EXPECT_EQ(runs.front().arguments, " /l*v \"" + logPath() + "\" /i \"" + package() + "\"");
}

TEST_F(MainProductInstallTest, AFailureOffersTheLogInTheConfiguredViewer)
{
    RecordingProgram(dir() / "viewer.exe", dir() / "viewed");
    writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nProductCode=") + kProduct
                  + "\nTextLogfileViewer=" + (dir() / "viewer.exe").string() + "\n");
    TMainForm form;
    exitCode = 1603;
    // The box comes up during the click, so both the expectation and its answer are registered
    // beforehand. YES leads on to the viewer; the earlier test answers NO.
    boxes().expect("Install Failure - View Log ?", InstallFailureText(1603, logPath()), win32::id::YES);
    child(form, "InstallAtlavieDemoButton")->click();
    EXPECT_EQ(console(form).last(), QStringLiteral("Launched log file viewer"));
    // The viewer is given the log's own path on this system.
    EXPECT_EQ(viewed(dir() / "viewed"), win32::nativePath(logPath()));
}

TEST_F(MainProductInstallTest, TheWindowsTextViewersStandForTheDesktopsOwn)
{
    // The desktop's opener records what it was given.
    RecordingProgram(dir() / "bin" / "xdg-open", dir() / "opened");
    // The test's bin directory comes first, so a search for xdg-open finds the recorder before one
    // installed on the host.
    const quorvane::test::ScopedEnv path{"PATH", (dir() / "bin").string() + ":/usr/bin:/bin"};
    // The fixture's runner only returns a code and writes no log, so the file to be opened is made
    // here.
    writeFile(win32::nativePath(logPath()), "the installer's log");
    // A bare name, an upper-case name and a full path all have to be recognised, so the match
    // depends neither on case nor on the directory.
    for (const char* viewer : {"notepad.exe", "WRITE.EXE", "C:\\WINDOWS\\notepad.exe"}) {
        SCOPED_TRACE(viewer);
        writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nProductCode=") + kProduct
                      + "\nTextLogfileViewer=" + viewer + "\n");
        TMainForm form;
        exitCode = 1603;
        boxes().expect("Install Failure - View Log ?", InstallFailureText(1603, logPath()), win32::id::YES);
        child(form, "InstallAtlavieDemoButton")->click();
        EXPECT_EQ(console(form).last().toStdString(), "Launched log file viewer");
        EXPECT_EQ(viewed(dir() / "opened"), win32::nativePath(logPath()));
        // Without this, the next round could read the record left by the previous viewer and pass
        // without anything having been opened.
        fs::remove(dir() / "opened");
    }
}

TEST_F(MainProductInstallTest, AViewerThatCannotBeStartedIsNamedOnTheConsole)
{
    const std::string log = win32::nativePath(logPath());
    const quorvane::test::ScopedEnv path{"PATH", (dir() / "bin").string()}; // no desktop opener
    writeFile(log, "the installer's log");
    struct Case {
        std::string viewer;
        std::string line;
    };
    // The two rows fail at different points: logview.exe is looked up as a program itself, while
    // notepad.exe is handed to the desktop's opener, which this PATH does not offer. Both messages
    // name the log by its host path.
    const Case cases[] = {
        {"logview.exe", "Could not launch log file viewer logview.exe for " + log + ": not found"},
        {"notepad.exe", "Could not open log file " + log + ": no program is set up to open it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nProductCode=") + kProduct
                      + "\nTextLogfileViewer=" + c.viewer + "\n");
        TMainForm form;
        exitCode = 1603;
        boxes().expect("Install Failure - View Log ?", InstallFailureText(1603, logPath()), win32::id::YES);
        child(form, "InstallAtlavieDemoButton")->click();
        EXPECT_EQ(console(form).last().toStdString(), c.line);
        EXPECT_FALSE(console(form).contains(QStringLiteral("Launched log file viewer")));
    }
}

TEST_F(MainProductInstallTest, TheInstallerServiceVersionIsCheckedAndMsiDllMustBeThere)
{
    const std::string problem = "Problem running installer:\n\n";
    // The largest version tried below 2.0.2600.0: the third field decides, so 9999 in the fourth
    // does not make up for 2599.
    writeMsiVersion(2, 0, 2599, 9999);
    {
        TMainForm form;
        boxes().expect(
            "discstart2",
            "Microsoft Windows Installer 2.0 or later must be installed in order to install Atlavie Explorer");
        child(form, "InstallAtlavieDemoButton")->click();
        EXPECT_TRUE(console(form).contains(
            QStringLiteral("Windows Installer 2.0 which this installer requires is not installed.")));
        EXPECT_EQ(runs.size(), 1u); // warned, and went on
    }
    // An old msi.dll only warns, but a missing one warns and then ends the install with an error.
    // The run count therefore stays at the 1 reached above.
    fs::remove(win32::nativePath(system("msi.dll")));
    {
        TMainForm form;
        boxes().expect(
            "discstart2",
            "Microsoft Windows Installer 2.0 or later must be installed in order to install Atlavie Explorer");
        boxes().expect("discstart2", problem + "{16B34B5A-70C0-437D-8602-BEB573716F14} Cannot load msi.dll module");
        child(form, "InstallAtlavieDemoButton")->click();
        EXPECT_TRUE(
            console(form).contains(QStringLiteral("Please go to the 'System Updates' page to install this update.")));
        EXPECT_EQ(runs.size(), 1u);
    }
}

TEST_F(MainProductInstallTest, ProductStatusFailuresAndMissingRightsStartNothing)
{
    const std::string problem = "Problem running installer:\n\n";
    // Writing the settings replaces the earlier content, so the product code set by the fixture is
    // gone and the product's status cannot be asked for.
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\n");
    {
        TMainForm form;
        boxes().expect("discstart2",
                       problem + "{409053EE-D886-4677-9152-8583CC7297A2} Unable to get existing product status");
        child(form, "InstallAtlavieDemoButton")->click();
    }
    writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nProductCode=") + kProduct + "\n");
    // Here the product code is present, but the recorded version has 100 characters, and that ends
    // in the same status error as a missing code.
    ASSERT_TRUE(win32::recordInstalledProduct({kProduct, std::string(100, '9'), "Atlavie Explorer"}));
    {
        TMainForm form;
        boxes().expect("discstart2",
                       problem + "{409053EE-D886-4677-9152-8583CC7297A2} Unable to get existing product status");
        child(form, "InstallAtlavieDemoButton")->click();
    }
    // The overlong version is still on record, yet only the rights warning is expected: the rights
    // check comes before the status query.
    win32::setAdministratorOverride(false);
    {
        TMainForm form;
        boxes().expect("Warning", kNoRightsForProductText);
        child(form, "InstallAtlavieDemoButton")->click();
        EXPECT_EQ(console(form).last(),
                  QStringLiteral("Not launching installer - 'Administrative' rights are required."));
    }
    EXPECT_TRUE(runs.empty());
    // A start that was given up must not leave the process in another working directory.
    EXPECT_EQ(fs::current_path(), dir() / "elsewhere");
}

TEST_F(MainProductInstallTest, TheStandInInstallsAndTheNextInstallIsAnUpgrade)
{
    writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nMinorUpgradeShowRepairMessage=1\nProductCode=")
                  + kProduct + "\n");
    writeFile(disc() / "install" / "av130.msi",
              std::string("ProductCode=") + kProduct + "\nProductVersion=1.3.0\nProductName=Atlavie Explorer\n");
    const fs::path msiexec = win32::nativePath(system("msiexec.exe"));
    // copy_file carries the permissions over, so the copy stays executable. It throws if the
    // target exists, so it can run only once per test.
    fs::copy_file(buildDir() / "standins" / "msi" / "msiexec", msiexec);
    SetInstallerRunner({}); // the real runner and the real stand-in
    {
        TMainForm form;
        child(form, "InstallAtlavieDemoButton")->click();
        EXPECT_TRUE(console(form).contains(
            QStringLiteral("No previous version installed ( using this installation technology )")));
        EXPECT_EQ(console(form).last(), QStringLiteral("Launched installation completed successfully"));
        EXPECT_EQ(form.WizardPages()->activePage(), page(form, "DemoWizardFinishSheet"));
    }
    const std::string log = win32::nativePath(logPath());
    // The struct keyword is needed because stat also names the function called on the next line.
    struct stat status { };
    ASSERT_EQ(stat(log.c_str(), &status), 0);
    // The mask drops the file type bits; 0600 means that only the owner can read or write the log.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_TRUE(win32::findInstalledProduct(kProduct));
    EXPECT_EQ(win32::findInstalledProduct(kProduct)->version, "1.3.0");

    TMainForm form;
    // The first install recorded version 1.3.0, so the same click now asks about an upgrade. NO
    // stops right after the preparing line, and no installer is launched.
    boxes().expect("Confirm Upgrade", ConfirmUpgradeText("1.3.0"), win32::id::NO);
    child(form, "InstallAtlavieDemoButton")->click();
    EXPECT_EQ(console(form).last(), QStringLiteral("Preparing to launch main application installer ..."));

    // The same form is used again, which shows that a declined upgrade can be retried. The note
    // after the confirmation belongs to MinorUpgradeShowRepairMessage=1.
    boxes().expect("Confirm Upgrade", ConfirmUpgradeText("1.3.0"), win32::id::YES);
    boxes().expect("Note", kRepairNoteText);
    child(form, "InstallAtlavieDemoButton")->click();
    EXPECT_EQ(console(form).last(), QStringLiteral("Launched installation completed successfully"));
    std::ifstream in(log);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stand-in received the package and each property as arguments of their own.
    EXPECT_NE(text.find("Package: " + package() + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("Property: REINSTALLMODE=vmos\r\n"), std::string::npos);
    EXPECT_NE(text.find("Property: REINSTALL=ALL\r\n"), std::string::npos);
    EXPECT_NE(text.find("Property: MINORUPGRADEFROMCDSETUP=1"), std::string::npos);
    EXPECT_NE(text.find("Upgrading Atlavie Explorer 1.3.0"), std::string::npos);
}

TEST_F(MainProductInstallTest, TheStandInsCodesReachTheLauncherWholeAndNoFailureEndsAsSuccess)
{
    fs::copy_file(buildDir() / "standins" / "msi" / "msiexec", win32::nativePath(system("msiexec.exe")));
    SetInstallerRunner({}); // the real runner and the real stand-in
    struct Case {
        const char* exitCode; // the package's ExitCode line; null: no package at all
        win32::DWORD code;
        QStringList lines; // after "Finished waiting for installer: "
    };
    // 256 and 512 are multiples of 256, so an exit status, which keeps the low eight bits, would
    // turn both into 0 and report success. The texts "two" and "3010x" are not whole numbers and
    // have to end as 1603; no package at all gives 1619.
    const Case cases[] = {
        {"3010", 3010, {"Launched installation completed successfully but installer requested a machine restart"}},
        {"1602", 1602, {"Launched installer was cancelled"}},
        {"1641", 1641, {}},
        {"256", 256, {"Return Code is (256)", ""}},
        {"512", 512, {"Return Code is (512)", ""}},
        {"two", 1603, {"Return Code is (1603)", ""}},
        {"3010x", 1603, {"Return Code is (1603)", ""}},
        {nullptr, 1619, {"Return Code is (1619)", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode ? c.exitCode : "no package");
        // Removing a file that is not there is no error, so the first round passes. In the last
        // round this leaves the disc without a package.
        fs::remove(disc() / "install" / "av130.msi");
        if (c.exitCode)
            writeFile(disc() / "install" / "av130.msi",
                      std::string("ProductCode=") + kProduct
                          + "\nProductVersion=1.3.0\nProductName=Atlavie Explorer\nExitCode=" + c.exitCode + "\n");
        TMainForm form;
        // Two expected lines mark the failure rows, whose second line is the empty piece after the
        // return code. Those rows also raise the view log box.
        if (c.lines.size() == 2)
            boxes().expect("Install Failure - View Log ?", InstallFailureText(static_cast<int32_t>(c.code), logPath()),
                           win32::id::NO);
        child(form, "InstallAtlavieDemoButton")->click();
        const QStringList lines = console(form);
        const int finished = static_cast<int>(lines.indexOf(QStringLiteral("Finished waiting for installer: ")));
        ASSERT_GE(finished, 0);
        EXPECT_EQ(lines.mid(finished + 1), c.lines);
        // Holds for 3010 as well. A product left on record would also turn the next round into an
        // upgrade with a confirmation box.
        EXPECT_FALSE(win32::findInstalledProduct(kProduct));

        // Run by any other parent, a code that does not fit an exit status still fails.
        const std::string command = "'" + win32::nativePath(system("msiexec.exe")) + "' /i '"
            + (disc() / "install" / "av130.msi").string() + "'";
        // std::system returns a wait status, which is why the exit macros decode it below. Single
        // quotes keep the shell from interpreting the paths.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // The codes listed here are all above 255, so each is expected as 255, not cut to its low
        // byte: 3010 would otherwise arrive as 194.
        EXPECT_EQ(WEXITSTATUS(status), c.code < 255 ? static_cast<int>(c.code) : 255);
    }
}

} // namespace
