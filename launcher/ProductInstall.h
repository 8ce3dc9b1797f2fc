#pragma once
// The main product's install as a flow without a window: the administrator check, the
// installer service's version, the upgrade decision with its boxes, the installer's arguments
// and the waited run. The install page shows the outcome.
#include "launcher/ApplicationErrors.h"
#include "launcher/MsiInstall.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class InstallerHost;

struct ProductInstallOutcome {
    // False when nothing was run: no administrator rights, or the upgrade was declined.
    bool started = false;
    InstallResult result = InstallResult::Failed;
    // The installer's exit code, or the stop code.
    int32_t code = 0;
    // Whether the installer was asked to write its log, and where.
    bool logging = false;
    std::string logPath;
};

class ProductInstall {
public:
    // `logging`: the installer writes its log (the install page's "Write Log File").
    ProductInstall(InstallerHost& host, bool logging);
    ~ProductInstall();
    ProductInstall(const ProductInstall&) = delete;
    ProductInstall& operator=(const ProductInstall&) = delete;

    // Runs the flow once. The program folder stays the current folder from the product's
    // settings on until this object ends, so the outcome is shown where the install ran. Any
    // failure is raised as LauncherError; a failure that is not the class library's own has
    // an empty class name.
    ProductInstallOutcome Run();

    // The text of the box that reports a failed run.
    static std::string ProblemText(const LauncherError& error);

private:
    ProductInstallOutcome run();
    // Whether the product is installed already: false for a first install, true for an
    // upgrade the user confirmed; no value when the user declined it.
    std::optional<bool> upgradeDecision(const std::string& msiLibrary, const std::string& productCode);
    void checkInstallerService(const std::string& msiLibrary);

    struct FolderGuard;
    InstallerHost& m_host;
    bool m_logging;
    std::unique_ptr<FolderGuard> m_folder;
};
