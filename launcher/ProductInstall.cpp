/*
 * Runs the main product's installer in a fixed sequence: settings are read, the program folder
 * becomes the current one, rights and the installer service are checked, an installed version is
 * asked about, and msiexec is run on a built command line. An early return hands back an outcome
 * that was not started, while failures travel as exceptions that Run turns into LauncherError. The
 * folder guard outlives a successful run because m_folder holds it until the ProductInstall object
 * goes.
 */
#include "launcher/ProductInstall.h"

#include "launcher/AdminRights.h"
#include "launcher/InstallerHost.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/SettingsFile.h"
#include "platform/win32/EnvironmentStrings.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Msi.h"
#include "platform/win32/Paths.h"
#include "support/StkPushdPopd.h"
#include "support/SystemHelpers.h"
#include "support/tStackVirtStr.h"

using namespace settings;

struct ProductInstall::FolderGuard {
    explicit FolderGuard(const std::string& folder) : guard(folder.c_str()) { }
    quorvane::Y2001M08::filedir::StkPushdPopd<char> guard;
};

InstallerWait::InstallerWait(InstallerHost& host, const std::string& id) : m_host(host)
{
    m_host.BeginInstallerWait(id);
}

InstallerWait::~InstallerWait()
{
    // A destructor is noexcept by default, so an exception that left it would end the program; it
    // is shown instead.
    try {
        m_host.EndInstallerWait();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

ProductInstall::ProductInstall(InstallerHost& host, bool logging) : m_host(host), m_logging(logging)
{
}

// Defaulted here and not in the header because unique_ptr needs the complete FolderGuard to delete
// it.
ProductInstall::~ProductInstall() = default;

ProductInstallOutcome ProductInstall::Run()
{
    // Each handler drops the folder guard first, so a failed run has given up the program folder
    // before the caller sees the error. LauncherError keeps its class name; the others are wrapped
    // with an empty one.
    try {
        return run();
    } catch (const LauncherError&) {
        m_folder.reset();
        throw;
    } catch (const std::exception& error) {
        m_folder.reset();
        throw LauncherError("", error.what());
    } catch (const char* text) {
        m_folder.reset();
        throw LauncherError("", text ? text : "");
    } catch (...) {
        m_folder.reset();
        throw LauncherError("", "Unknown error");
    }
}

std::string ProductInstall::ProblemText(const LauncherError& error)
{
    // An empty class name leaves out its line: class "EMsi" with text "failed" puts "EMsi" and
    // "failed" on two lines under the heading, no class just "failed".
    const std::string className = error.ClassName().empty() ? "" : error.ClassName() + "\n";
    return "Problem running installer:\n\n" + className + error.what();
}

ProductInstallOutcome ProductInstall::run()
{
    const std::string productCode = ReadSettingString(kMisc, kProductCode, "");
    const std::string setupPath = ReadSettingString(kMisc, kSetupPath, kSetupPathDefault);
    const std::string folder = ProgramFolder();
    // Taken before the rights check, so the early returns below also leave the program folder
    // current.
    m_folder = std::make_unique<FolderGuard>(folder);
    ProductInstallOutcome outcome;
    if (!HasAdminRights()) {
        win32::MessageBoxA(m_host.WindowHandle(), kNoRightsForProductText, "Warning", win32::mb::OK);
        m_host.AddConsoleLine("Not launching installer - 'Administrative' rights are required.");
        return outcome;
    }

    char systemFolder[261];
    if (win32::GetSystemDirectoryA(systemFolder, sizeof systemFolder) == 0)
        throw LauncherError("", "{86EC5F41-DA23-4834-9E15-967CF0FEAE60} Unable to get system folder");
    const std::string msiLibrary = AppendBackslash(systemFolder) + "msi.dll";
    checkInstallerService(msiLibrary);
    const std::optional<bool> upgrade = upgradeDecision(msiLibrary, productCode);
    if (!upgrade)
        return outcome;

    char temporary[261];
    if (win32::ExpandEnvironmentStringsA("%TEMP%", temporary, sizeof temporary) == 0)
        throw LauncherError("", "{435C9805-D6E4-4E1B-8513-FABDBDF442F4} Unable to get temp folder");
    outcome.logging = m_logging;
    // The path is filled in even when logging is off; outcome.logging tells whether a log was
    // asked for.
    outcome.logPath = AppendBackslash(temporary) + ReadSettingString(kMisc, kLogFileName, kLogFileNameDefault);
    const std::string logOptions = m_logging ? ReadSettingString(kMisc, kMsiLogOptions, kMsiLogOptionsDefault) : "";
    const std::string reinstallMode = *upgrade
        ? ReadSettingString(kMisc, kMinorUpgradeMsiReinstallMode, kMinorUpgradeMsiReinstallModeDefault)
        : ReadSettingString(kMisc, kFirstInstallMsiReinstallMode, "");
    const std::string upgradeProperties =
        *upgrade ? ReadSettingString(kMisc, kUpgradeProperties, kUpgradePropertiesDefault) : "";
    const std::string arguments =
        BuildMsiArguments(m_logging, logOptions, outcome.logPath, AppendBackslash(folder) + setupPath, *upgrade,
                          reinstallMode, upgradeProperties);

    win32::DWORD code;
    {
        // The inner block ends the host's wait as soon as the installer returns or throws, before
        // the outcome is filled in.
        const InstallerWait wait(m_host, kApplication);
        code = RunInstaller(AppendBackslash(systemFolder) + "msiexec.exe", arguments);
    }
    outcome.started = true;
    outcome.code = static_cast<int32_t>(code);
    outcome.result = ClassifyInstallResult(outcome.code);
    return outcome;
}

void ProductInstall::checkInstallerService(const std::string& msiLibrary)
{
    uint64_t msiVersion = 0;
    try {
        bn::tStackVirtStr path(msiLibrary.c_str());
        msiVersion = bn::GetFileVersionNumber(&path);
    } catch (...) {
        // An unreadable version counts as none.
    }
    // The version is still 0 when it could not be read, which lands in this branch like a service
    // that is too old. Either way the method returns and run goes on to the upgrade decision.
    if (msiVersion < kMinimumMsiVersion) {
        m_host.AddConsoleLine("Windows Installer 2.0 which this installer requires is not installed.");
        m_host.AddConsoleLine("Please go to the 'System Updates' page to install this update.");
        ShowMessage("Microsoft Windows Installer 2.0 or later must be installed in order to install Atlavie Explorer");
    }
}

std::optional<bool> ProductInstall::upgradeDecision(const std::string& msiLibrary, const std::string& productCode)
{
    const win32::HMODULE msi = win32::LoadLibraryA(msiLibrary.c_str());
    if (!msi)
        throw LauncherError("", "{16B34B5A-70C0-437D-8602-BEB573716F14} Cannot load msi.dll module");
    using ProductInfo = win32::UINT (*)(const char*, const char*, char*, win32::DWORD*);
    // The function is found by name in the loaded library; the alias above has to match its
    // signature, since the cast checks nothing.
    const auto productInfo = reinterpret_cast<ProductInfo>(win32::GetProcAddress(msi, "MsiGetProductInfoA"));
    if (!productInfo)
        throw LauncherError("", "{DC81A409-3753-4E78-AE92-AB739DFEE940} Unable to find Product Info function");

    char installedVersion[100] = {};
    win32::DWORD length = sizeof installedVersion;
    const win32::UINT status = productInfo(productCode.c_str(), "VersionString", installedVersion, &length);
    // Only this status means a first install; every other non-zero one is raised, so an unclear
    // state is not mistaken for a missing product.
    if (status == win32::msi::ERROR_UNKNOWN_PRODUCT) {
        m_host.AddConsoleLine("No previous version installed ( using this installation technology )");
        return false;
    }
    if (status != 0)
        throw LauncherError("", "{409053EE-D886-4677-9152-8583CC7297A2} Unable to get existing product status");
    const std::string question = ConfirmUpgradeText(installedVersion);
    // Any answer but Yes, including a box that failed to open, declines the upgrade.
    if (win32::MessageBoxA(m_host.WindowHandle(), question.c_str(), "Confirm Upgrade", win32::mb::YESNO)
        != win32::id::YES)
        return std::nullopt;
    if (ReadSettingBool(kMisc, kMinorUpgradeShowRepairMessage, false))
        win32::MessageBoxA(m_host.WindowHandle(), kRepairNoteText, "Note", win32::mb::OK);
    return true;
}
