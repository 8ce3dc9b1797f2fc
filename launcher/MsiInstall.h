#pragma once
// The pieces of the main product's install that need no window: the installer's argument
// text, what its exit code means, the texts of the boxes, and the seam through which the
// installer is run (tests put their own runner there).
#include "platform/win32/Types.h"

#include <cstdint>
#include <functional>
#include <string>

// The argument text after the installer's quoted path. It begins with a blank, since the
// runner adds one of its own between the two.
std::string BuildMsiArguments(bool logging, const std::string& logOptions, const std::string& logPath,
                              const std::string& packagePath, bool upgrade, const std::string& reinstallMode,
                              const std::string& upgradeProperties);

enum class InstallResult { Succeeded, Stopped, RestartInitiated, RestartRequired, Cancelled, LogFailure, Failed };
InstallResult ClassifyInstallResult(int32_t code);

// The lowest installer service version the product needs, 2.0.2600.0.
inline constexpr uint64_t kMinimumMsiVersion = 0x000200000A280000ull;

std::string ConfirmUpgradeText(const std::string& installedVersion);
std::string InstallFailureText(int32_t code, const std::string& logPath);
std::string ReturnCodeText(int32_t code);
inline constexpr const char* kRepairNoteText =
    "The first dialog shown gives the option to 'Repair' or 'Remove' with 'Repair' selected.\n"
    " Leave the 'Repair' option selected and click 'Finish' to perform the upgrade\n";
inline constexpr const char* kNoRightsForProductText =
    "You are not running under a user account with Local Administrator rights.\n"
    "Atlavie Explorer requires 'local administrator' rights to install (though not to run).\n.\n";

// Runs the installer and waits for it, answering its exit code or the stop code; by default
// RunProcessAndWait with the launcher's process callback. Answers the runner it replaces; an
// empty function restores the default.
using InstallerRunner = std::function<win32::DWORD(const std::string& program, const std::string& arguments)>;
InstallerRunner SetInstallerRunner(InstallerRunner runner);
win32::DWORD RunInstaller(const std::string& program, const std::string& arguments);
