/*
 * Runs the product install when its button is clicked and turns the outcome into console lines,
 * message boxes and button states. A click builds a ProductInstall on the host, and a run that
 * started goes to show, which hands failures to showFailure, and from there the log may be opened.
 * Controls are looked up by name in the form at each use. The page holds only references, so the
 * form, the host and the wizard must outlive it.
 */
#include "launcher/InstallPage.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/InstallerHost.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/MainFormLayout.h"
#include "launcher/PageControl.h"
#include "launcher/ProductInstall.h"
#include "launcher/SettingsFile.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/Paths.h"

#include <QCheckBox>
#include <QPushButton>

using namespace settings;

InstallPage::InstallPage(QWidget& form, InstallerHost& host, PageControl& pages)
    : m_form(form),
      m_host(host),
      m_pages(pages)
{
}

void InstallPage::InstallClick()
{
    m_host.AddConsoleLine("");
    m_host.AddConsoleLine("Preparing to launch main application installer ...");
    // The try covers show as well, so an error while moving the wizard or opening the log ends in
    // a box here instead of leaving the click handler. LauncherError is caught first, since the
    // catch-all would otherwise take it and lose the wording of ProblemText.
    try {
        ProductInstall install(m_host, FormControl<QCheckBox>(m_form, "LogFileCheckBox").isChecked());
        const ProductInstallOutcome outcome = install.Run();
        if (outcome.started)
            show(outcome);
    } catch (const LauncherError& error) {
        ShowMessage(ProductInstall::ProblemText(error));
    } catch (...) {
        ShowMessage(std::string("Problem running installer:\n\n") + ExceptionText(std::current_exception()));
    }
}

void InstallPage::show(const ProductInstallOutcome& outcome)
{
    switch (outcome.result) {
    case InstallResult::Succeeded: {
        m_host.AddConsoleLine("Launched installation completed successfully");
        m_pages.setActivePage(&FormControl<QWidget>(m_form, "DemoWizardFinishSheet"));
        // The default mark moves from the install button to Next, so Enter goes on rather than
        // installing again. RestartRequired below enables Next too, but leaves the page and the
        // default as they are.
        FormControl<QPushButton>(m_form, "InstallAtlavieDemoButton").setDefault(false);
        auto& next = FormControl<QPushButton>(m_form, "InstallAtlavieNextButton");
        next.setDefault(true);
        next.setEnabled(true);
        break;
    }
    case InstallResult::Stopped: m_host.AddConsoleLine("User stopped waiting for installer to complete"); break;
    case InstallResult::RestartInitiated: break;
    case InstallResult::RestartRequired:
        m_host.AddConsoleLine("Launched installation completed successfully but installer requested a machine restart");
        FormControl<QPushButton>(m_form, "InstallAtlavieNextButton").setEnabled(true);
        break;
    case InstallResult::Cancelled: m_host.AddConsoleLine("Launched installer was cancelled"); break;
    case InstallResult::LogFailure:
    case InstallResult::Failed: showFailure(outcome); break;
    }
}

void InstallPage::showFailure(const ProductInstallOutcome& outcome)
{
    m_host.AddConsoleLine(ReturnCodeText(outcome.code));
    // Tested before the logging flag, so a log that itself caused the failure is not offered for
    // viewing.
    if (outcome.result == InstallResult::LogFailure) {
        ShowMessage("The installation failed because of a problem with the log.");
    } else if (outcome.logging) {
        const std::string text = InstallFailureText(outcome.code, outcome.logPath);
        if (win32::MessageBoxA(m_host.WindowHandle(), text.c_str(), "Install Failure - View Log ?", win32::mb::YESNO)
            == win32::id::YES)
            openLogFile(outcome.logPath);
    } else {
        ShowMessage(ReturnCodeText(outcome.code));
    }
}

void InstallPage::openLogFile(const std::string& logPath)
{
    const std::string viewer = ReadSettingString(kMisc, kTextLogfileViewer, kTextLogfileViewerDefault);
    const std::string log = win32::nativePath(logPath);
    // The Windows text viewers do not exist here: the desktop opens the log as it opens any
    // text file. Another viewer is a program of the user's, given the log's native path.
    const bool desktop = IsWindowsTextViewer(viewer);
    const win32::HWND owner = m_host.WindowHandle();
    // The desktop gets the log as the file to open, while another viewer is the file and the log
    // its parameter. The quotes keep a path with spaces in one argument: /tmp/my log.txt is passed
    // as "/tmp/my log.txt".
    const win32::HINSTANCE opened = desktop
        ? RunShellExecute(owner, nullptr, log, nullptr, nullptr, win32::SW_SHOWNORMAL)
        : RunShellExecute(owner, nullptr, viewer, QuotePath(log).c_str(), nullptr, win32::SW_SHOWNORMAL);
    if (ShellOpened(opened))
        m_host.AddConsoleLine("Launched log file viewer");
    else if (desktop)
        m_host.AddConsoleLine("Could not open log file " + log + ": " + ShellFailureReason(opened));
    else
        m_host.AddConsoleLine("Could not launch log file viewer " + viewer + " for " + log + ": "
                              + ShellFailureReason(opened));
}
