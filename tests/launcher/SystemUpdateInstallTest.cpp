/*
 * Checks how the launcher starts system updates, with and without waiting for them to end. The
 * installers are shell scripts on the disc that leave their pid and arguments in files, which lets
 * a test see that one was started. While the form waits, the message pump hook is the test's only
 * way in: the click does not return before the wait is over, so the hook inspects the form,
 * releases the script or presses the stop button. Afterwards the console lines and widget states
 * show how the wait ended.
 */
#include "DiscTest.h"

#include "launcher/CdSetupUnit1.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/ProcessCallBack.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/Security.h"

#include "tests/fixtures/RecordingProgram.h"

#include <QFrame>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorvane::samples::PeImage;
using quorvane::samples::PeImageOptions;
using quorvane::test::DiscTest;

// Relative to the disc; the launcher finds it here without an MDACPath entry in the [Misc]
// section.
constexpr const char* kMdacInstaller = "support/system_updates/mdac/2.5/mdac25p2.exe";

class SystemUpdateInstallTest : public DiscTest {
protected:
    SystemUpdateInstallTest() { win32::setAdministratorOverride(true); }
    ~SystemUpdateInstallTest() override
    {
        win32::setAdministratorOverride(std::nullopt);
        // The hooks capture local variables of the tests by reference, so none may remain set
        // after the test body.
        win32::setMessagePumpHook({});
    }

    // An installer script on the disc: records its pid and arguments, runs `body`, exits.
    void writeInstaller(const std::string& relative, const std::string& body)
    {
        const fs::path script = disc() / relative;
        // The pid is written before the arguments file is created, so a test that sees
        // installer.args can rely on a complete installer.pid. The arguments are written one to a
        // line.
        writeFile(script,
                  "#!/bin/sh\necho $$ > '" + (dir() / "installer.pid").string() + "'\n" + "printf '%s\\n' \"$@\" > '"
                      + (dir() / "installer.args").string() + "'\n" + body);
        // The launcher executes the file directly, whatever its .exe name, so it needs the execute
        // permission as well as the #! line.
        fs::permissions(script, fs::perms::owner_all);
    }

    static QStringList consoleLines(const TMainForm& form)
    {
        return child<QPlainTextEdit>(form, "consoleRichText")->toPlainText().split(QLatin1Char('\n'));
    }
};

TEST_F(SystemUpdateInstallTest, WithoutAdministratorRightsEachUpdateWarnsWithItsText)
{
    win32::setAdministratorOverride(false);
    const std::string first = "You are not running under a user account with Local Administrator rights.\n";
    const std::string shellFolder = first
        + "System updates such as the shell folder update require local administrator rights to install (though not to "
          "run).\n.\n";
    struct Case {
        const char* button;
        std::string text;
    };
    // The five buttons share the first sentence. MDAC and .NET have texts of their own, and the
    // other three all use the shell folder wording.
    const Case cases[] = {
        {"InstallMDAC21Button2",
         first + "System updates such as MDAC require local administrator rights to install (though not to run).\n.\n"},
        {"NetFrameworkInstallButton",
         first
             + "System updates such as the .NET framework update require local administrator rights to install (though "
               "not to run).\n.\n"},
        {"WindowsInstallerButton", shellFolder},
        {"MSXMLButton", shellFolder},
        {"WindowsScriptButton", shellFolder},
    };
    writeInstaller(kMdacInstaller, "exit 0\n");
    TMainForm form;
    for (const Case& c : cases) {
        boxes().expect("Warning", c.text);
        child(form, c.button)->click();
    }
    EXPECT_FALSE(fs::exists(dir() / "installer.pid"));
    // The single line is the start message, so a refused update leaves nothing on the console.
    EXPECT_EQ(consoleLines(form).size(), 1);
}

TEST_F(SystemUpdateInstallTest, NotWaitingOpensTheInstallerThroughTheShellSilently)
{
    writeInstaller(kMdacInstaller, "exit 0\n");
    TMainForm form;
    // No DontWaitResults entry is written here, so this also pins the default: not waiting.
    EXPECT_TRUE(form.DontWaitResults());
    child(form, "InstallMDAC21Button2")->click();
    // The click returns without waiting for the script, so its file has to be waited for.
    EXPECT_TRUE(quorvane::test::waitForFile(dir() / "installer.args"));
    EXPECT_EQ(consoleLines(form).size(), 1);
    EXPECT_FALSE(form.Waiting());
}

TEST_F(SystemUpdateInstallTest, AWaitedUpdateLogsItsCodeAndChecksAgain)
{
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nDontWaitResults=0\n"
                  "[MinVersion]\nMDACPath=2.5.0.0\n[IndicatorModule]\nMDACPath=$SF(System)\\msado15.dll\n"
                  "[HintsOrDisable]\nMDACPath=MDAC 2.5\n");
    // The installer puts a sufficient version in place.
    const fs::path ready = dir() / "msado15.dll";
    PeImageOptions options;
    // The high word is 2 and the low word 5, so together with the zero below the file has version
    // 2.5.0.0. That exactly equals the required minimum, so equal has to count as sufficient.
    options.fileVersionMS = 0x00020005;
    options.fileVersionLS = 0;
    PeImage::write(ready, PeImage::build(options));
    const fs::path target = win32::nativePath(system("msado15.dll"));
    fs::create_directories(target.parent_path());
    // It goes on once the test has seen the window waiting for it.
    const fs::path go = dir() / "go";
    // The loop holds the script back until the hook has looked at the waiting form. Exit code 7
    // shows that a nonzero code is only logged and does not prevent the new check.
    writeInstaller(kMdacInstaller,
                   "while [ ! -e '" + go.string() + "' ]; do sleep 0.01; done\ncp '" + ready.string() + "' '"
                       + target.string() + "'\nexit 7\n");

    TMainForm form;
    form.show();
    QPushButton* mdac = child(form, "InstallMDAC21Button2");
    EXPECT_TRUE(mdac->font().bold());
    bool sawWaitingState = false;
    // The state is sampled before the go file is written, while the installer cannot yet have
    // ended. Once that file exists, later calls skip the block, so the sample is not overwritten
    // after the release.
    win32::setMessagePumpHook([&] {
        if (!fs::exists(go)) {
            sawWaitingState = form.Waiting() && !child<QFrame>(form, "Panel1")->isEnabled()
                && child<QFrame>(form, "Panel1")->font().italic()
                && child<QFrame>(form, "stopWaitingPanel")->width() == 145
                && !child(form, "StopWaitingButton")->isHidden()
                && !child<QWidget>(form, "SystemUpdatesHTMLViewer")->isEnabled();
            writeFile(go, "");
        }
        return false;
    });
    mdac->click();
    EXPECT_TRUE(sawWaitingState);
    const QStringList expected = {QStringLiteral("Setup Launcher for Atlavie Explorer 1.3.0 started"),
                                  QStringLiteral("Launching installer: MDAC 2.5"),
                                  QStringLiteral("Waiting (please follow launched installer prompts) ... "),
                                  QStringLiteral("Finished waiting for installer: MDAC 2.5"),
                                  QStringLiteral("The return code was 7")};
    EXPECT_EQ(consoleLines(form), expected);
    EXPECT_FALSE(form.Waiting());
    EXPECT_TRUE(child<QFrame>(form, "Panel1")->isEnabled());
    EXPECT_FALSE(child<QFrame>(form, "Panel1")->font().italic());
    EXPECT_EQ(child<QFrame>(form, "stopWaitingPanel")->width(), 0);
    EXPECT_TRUE(child(form, "StopWaitingButton")->isHidden());
    // The checks ran again after the wait.
    EXPECT_FALSE(mdac->font().bold());
    EXPECT_TRUE(mdac->font().italic());
}

TEST_F(SystemUpdateInstallTest, StopWaitingEndsTheWaitAndLeavesTheInstallerRunning)
{
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nDontWaitResults=0\n");
    // exec replaces the shell with sleep under the same pid, so the kill at the end reaches the
    // sleeping process itself and leaves no child behind.
    writeInstaller(kMdacInstaller, "exec sleep 600\n");
    TMainForm form;
    form.show();
    bool stopped = false;
    // Waits for the script's file so that the stop comes only after the installer has started. The
    // flag is set before the clicks, so further pump calls do not repeat them.
    win32::setMessagePumpHook([&] {
        if (!stopped && fs::exists(dir() / "installer.args")) {
            stopped = true;
            form.close(); // ignored while waiting
            child(form, "StopWaitingButton")->click();
        }
        return false;
    });
    child(form, "InstallMDAC21Button2")->click();
    EXPECT_TRUE(form.isVisible());
    // No hint is configured, so the installer name stays blank in these lines. The last code is
    // 0x20E44A4F in decimal, the stop value and not an exit code of the script.
    const QStringList expected = {QStringLiteral("Setup Launcher for Atlavie Explorer 1.3.0 started"),
                                  QStringLiteral("Launching installer: "),
                                  QStringLiteral("Waiting (please follow launched installer prompts) ... "),
                                  QStringLiteral("Stopping wait for installer to complete ..."),
                                  QStringLiteral("Finished waiting for installer: "),
                                  QStringLiteral("The return code was 551832143")};
    EXPECT_EQ(consoleLines(form), expected);

    // The installer still runs; the test ends it.
    std::ifstream pidFile(dir() / "installer.pid");
    pid_t pid = 0;
    pidFile >> pid;
    // Has to come before the kill calls: with pid 0 they would signal the test's own process
    // group.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists.
    EXPECT_EQ(kill(pid, 0), 0);
    kill(pid, SIGKILL);
    EXPECT_TRUE(form.close());
}

TEST_F(SystemUpdateInstallTest, AnInstallerThatCannotStartUndoesTheWaitWithoutACode)
{
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nDontWaitResults=0\nMDACPath=missing\\setup.exe\n");
    TMainForm form;
    boxes().expect("discstart2", "ChkWin (BOOL) Failed");
    child(form, "InstallMDAC21Button2")->click();
    const QStringList lines = consoleLines(form);
    // The four lines are started, launching, waiting and finished. A return code line is missing
    // because no process ever ran to supply one.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.back(), QStringLiteral("Finished waiting for installer: "));
    EXPECT_FALSE(form.Waiting());
}

TEST(LaunchHelpersTest, QuotePathAndAppendBackslash)
{
    EXPECT_EQ(QuotePath("C:\\log dir\\x.txt"), "\"C:\\log dir\\x.txt\"");
    // Text that already ends in a quote is returned unchanged, just as a path that ends in a
    // backslash gets no second one below.
    EXPECT_EQ(QuotePath("ends with\""), "ends with\"");
    EXPECT_EQ(AppendBackslash("C:\\temp"), "C:\\temp\\");
    EXPECT_EQ(AppendBackslash("C:\\"), "C:\\");
    EXPECT_THROW(QuotePath(""), std::out_of_range);
    EXPECT_THROW(AppendBackslash(""), std::out_of_range);
    ProcessCallBack callback;
    EXPECT_EQ(callback.CheckCancel(2, 0), 0);
    callback.StopRequested = true;
    // The stop flag alone changes the answer from 0, which lets the operation go on, to the stop
    // value 551832143 that ClassifyInstallResult maps to Stopped.
    EXPECT_EQ(callback.CheckCancel(4, 123), 0x20E44A4F);
}

} // namespace
