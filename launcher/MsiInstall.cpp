/*
 * Composes the argument text for the Windows Installer, sorts its exit codes into results, words
 * the boxes and runs the installer. RunInstaller uses the runner stored by SetInstallerRunner if
 * there is one, else it starts the real process and waits.
 */
#include "launcher/MsiInstall.h"

#include "launcher/LaunchHelpers.h"
#include "launcher/ProcessCallBack.h"
#include "support/RunProcessAndWait.h"
#include "support/tStackVirtStr.h"

#include <utility>

namespace {

// The one runner shared by SetInstallerRunner and RunInstaller. Being a function-local static, it
// is constructed on first use, whatever the order of static initialisation.
InstallerRunner& runner()
{
    static InstallerRunner current;
    return current;
}

} // namespace

std::string BuildMsiArguments(bool logging, const std::string& logOptions, const std::string& logPath,
                              const std::string& packagePath, bool upgrade, const std::string& reinstallMode,
                              const std::string& upgradeProperties)
{
    // Each part brings its own leading blank. With logging on and options "*v" the text begins "
    // /l*v ", then come the quoted log path, " /i " and the quoted package path.
    std::string arguments;
    if (logging)
        arguments += " /l" + logOptions + " " + QuotePath(logPath);
    arguments += " /i " + QuotePath(packagePath);
    // An upgrade passes the reinstall mode even when it is empty and adds REINSTALL=ALL; otherwise
    // the mode is passed only when set.
    if (upgrade)
        arguments += " REINSTALLMODE=" + reinstallMode + " REINSTALL=ALL " + upgradeProperties;
    else if (!reinstallMode.empty())
        arguments += " REINSTALLMODE=" + reinstallMode;
    return arguments;
}

InstallResult ClassifyInstallResult(int32_t code)
{
    switch (code) {
    case 0: return InstallResult::Succeeded;
    case 0x20E44A4F: return InstallResult::Stopped;
    case 1641: return InstallResult::RestartInitiated;
    case 3010: return InstallResult::RestartRequired;
    case 1602: return InstallResult::Cancelled;
    case 1622: return InstallResult::LogFailure;
    // Codes not listed count as failures, for example 1603.
    default: return InstallResult::Failed;
    }
}

std::string ConfirmUpgradeText(const std::string& installedVersion)
{
    return "Running this install will install over the existing version (" + installedVersion + ") installation."
        + "\n\n" + " Note that uninstalling the upgraded product will uninstall the entire product." + "\n\n\n"
        + "Do you want to continue ?";
}

std::string InstallFailureText(int32_t code, const std::string& logPath)
{
    return "The primary installer failed with error code of [ " + std::to_string(code) + " ]" + "\n\n"
        + "Where the installer has not been sufficiently specific about the problem" + "\n"
        + ", the log file may be useful for further diagnosis." + "\n\n" + "The log file path is [ " + logPath + " ]"
        + "\n\n" + "Do you want to open it ? " + "\n";
}

std::string ReturnCodeText(int32_t code)
{
    return "Return Code is (" + std::to_string(code) + ")\n";
}

InstallerRunner SetInstallerRunner(InstallerRunner replacement)
{
    // Hands back the previous runner, so a caller can restore it afterwards.
    return std::exchange(runner(), std::move(replacement));
}

win32::DWORD RunInstaller(const std::string& program, const std::string& arguments)
{
    if (runner())
        return runner()(program, arguments);
    bn::tStackVirtStr programText(program.c_str());
    bn::tStackVirtStr argumentText(arguments.c_str());
    return bn::RunProcessAndWait(&programText, &argumentText, &TheProcessCallBack(), 0);
}
