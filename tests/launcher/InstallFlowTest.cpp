// The install flows run without a window: a recording host stands for the main window.
#include "DiscTest.h"

#include "launcher/InstallerHost.h"
#include "launcher/MsiInstall.h"
#include "launcher/ProductInstall.h"
#include "launcher/SettingsFile.h"
#include "launcher/SystemUpdatesPage.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/Msi.h"
#include "platform/win32/Security.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using quorvane::test::DiscTest;

// Written to the settings as the disc's product and recorded as installed in the upgrade test; the
// two must match for the upgrade question to appear.
constexpr const char* kProduct = "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}";

// Records what a flow asks of its window, in order.
class RecordingHost : public InstallerHost {
public:
    // Console lines are kept as they are and waits as tags in the same list, so one comparison
    // checks the texts and their order.
    void AddConsoleLine(const std::string& text) override { events.push_back(text); }
    win32::HWND WindowHandle() override { return nullptr; }
    void BeginInstallerWait(const std::string& id) override { events.push_back("<wait " + id + ">"); }
    void EndInstallerWait() override { events.push_back("</wait>"); }

    std::vector<std::string> events;
};

// Sets up a disc from which an install can succeed: administrator rights, a new enough msi.dll and
// a product code. The installer itself is replaced by a function that notes its command line and
// returns a chosen code. Each test then takes away or changes one of these conditions.
class InstallFlowTest : public DiscTest {
protected:
    InstallFlowTest()
    {
        win32::setAdministratorOverride(true);
        // Version 2.0.2600.0 meets the flow's demand for Windows Installer 2.0 or later.
        writeVersion(system("msi.dll"), 2, 0, 2600, 0);
        writeSettings(std::string("[Misc]\nLogoPath=cdsetup\\logo.avi\nProductCode=") + kProduct + "\n");
        // Captures the fixture, so it reads exitCode at the time of the call and a test may change
        // the code between runs. Program and arguments are joined without a space between them.
        m_previous = SetInstallerRunner([this](const std::string& program, const std::string& arguments) {
            runs.push_back(program + arguments);
            return exitCode;
        });
    }
    ~InstallFlowTest() override
    {
        // The replaced runner points into this fixture and must be gone before the fixture's
        // members are destroyed.
        SetInstallerRunner(m_previous);
        win32::setAdministratorOverride(std::nullopt);
    }

    RecordingHost host;
    std::vector<std::string> runs;
    win32::DWORD exitCode = 0;

private:
    InstallerRunner m_previous;
};

TEST_F(InstallFlowTest, AFirstInstallRunsTheInstallerInsideTheWaitAndAnswersItsResult)
{
    // The installer's exit code on the left, the result the flow must make of it on the right.
    const struct {
        win32::DWORD code;
        InstallResult result;
    } cases[] = {
        {0, InstallResult::Succeeded},       {1602, InstallResult::Cancelled}, {3010, InstallResult::RestartRequired},
        {551832143, InstallResult::Stopped}, {1603, InstallResult::Failed},    {1622, InstallResult::LogFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The host and the list of runs are shared by the cases; without clearing, the exact
        // comparisons below would see earlier entries.
        host.events.clear();
        runs.clear();
        exitCode = c.code;
        ProductInstall install(host, true);
        const ProductInstallOutcome outcome = install.Run();
        EXPECT_TRUE(outcome.started);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.code, static_cast<int32_t>(c.code));
        EXPECT_TRUE(outcome.logging);
        // Exact order matters: the message comes first, and the wait is closed again for failing
        // codes too.
        EXPECT_EQ(host.events,
                  (std::vector<std::string>{"No previous version installed ( using this installation technology )",
                                            "<wait Application>", "</wait>"}));
        ASSERT_EQ(runs.size(), 1u);
        // The log path in the outcome must be the one given to the installer, ahead of the
        // package.
        EXPECT_NE(runs[0].find(" /l*v \"" + outcome.logPath + "\" /i \""), std::string::npos) << runs[0];
        // The program folder is current while the outcome is shown.
        EXPECT_EQ(fs::current_path(), disc());
    }
}

TEST_F(InstallFlowTest, NoRightsOrADeclinedUpgradeStartNothing)
{
    // The braces end each ProductInstall before the next begins, and before the current folder is
    // checked at the end.
    win32::setAdministratorOverride(false);
    {
        boxes().expect("Warning", kNoRightsForProductText);
        ProductInstall install(host, false);
        EXPECT_FALSE(install.Run().started);
        EXPECT_EQ(host.events,
                  std::vector<std::string>{"Not launching installer - 'Administrative' rights are required."});
    }
    win32::setAdministratorOverride(true);
    // With 1.3.0 recorded under the disc's product code, the flow takes this for an upgrade and
    // asks first.
    ASSERT_TRUE(win32::recordInstalledProduct({kProduct, "1.3.0", "Atlavie Explorer"}));
    {
        // The expected box is answered with No, so the flow must end without calling the
        // installer.
        boxes().expect("Confirm Upgrade", ConfirmUpgradeText("1.3.0"), win32::id::NO);
        ProductInstall install(host, false);
        EXPECT_FALSE(install.Run().started);
    }
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(fs::current_path(), dir() / "elsewhere");
}

TEST_F(InstallFlowTest, FailuresAreRaisedAsLauncherErrorsWithTheirTexts)
{
    // Removes the file the fixture put there, so the version check finds no Windows Installer.
    fs::remove(win32::nativePath(system("msi.dll")));
    boxes().expect("discstart2",
                   "Microsoft Windows Installer 2.0 or later must be installed in order to install Atlavie Explorer");
    ProductInstall install(host, false);
    try {
        install.Run();
        ADD_FAILURE() << "no error";
    } catch (const LauncherError& error) {
        EXPECT_EQ(ProductInstall::ProblemText(error),
                  "Problem running installer:\n\n{16B34B5A-70C0-437D-8602-BEB573716F14} Cannot load msi.dll module");
    }
    // The failed flow gives the current folder back at once.
    EXPECT_EQ(fs::current_path(), dir() / "elsewhere");
    EXPECT_TRUE(runs.empty());
    // An error made with a kind and a message shows both, the kind on a line of its own.
    EXPECT_EQ(ProductInstall::ProblemText(LauncherError("EFOpenError", "Cannot open file")),
              "Problem running installer:\n\nEFOpenError\nCannot open file");
}

TEST_F(InstallFlowTest, ASystemUpdateWarnsWithoutRightsOrRunsItsInstallerInsideTheWait)
{
    const SystemUpdate& mdac = SystemUpdateOf(settings::kMDACPath);
    win32::setAdministratorOverride(false);
    boxes().expect("Warning", mdac.noRightsText);
    // No value means that nothing was started, which differs from any exit code an installer could
    // return.
    EXPECT_EQ(RunSystemUpdate(host, mdac, false), std::nullopt);
    EXPECT_TRUE(host.events.empty());

    win32::setAdministratorOverride(true);
    // A shell script stands in the place where the disc keeps this update's installer.
    const fs::path script = disc() / "support/system_updates/mdac/2.5/mdac25p2.exe";
    writeFile(script, "#!/bin/sh\nexit 7\n");
    // The script must be executable, because it is really run: its 7 comes back as the result,
    // while the fixture's replaced runner would have answered 0.
    fs::permissions(script, fs::perms::owner_all);
    EXPECT_EQ(RunSystemUpdate(host, mdac, false), 7);
    EXPECT_EQ(host.events, (std::vector<std::string>{"<wait MDACPath>", "</wait>"}));
    // "Application" names the product's own wait in the first test but is no system update, so
    // looking it up is a programming error.
    EXPECT_THROW(SystemUpdateOf("Application"), std::logic_error);
}

} // namespace
