#pragma once
// The system updates page: the five update buttons, their version checks and their installs.
// The install of one update is a flow of its own (RunSystemUpdate) that needs no window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class InstallerHost;
class QPushButton;
class QWidget;

struct SystemUpdate {
    // The update's key in the settings' sections.
    const char* id;
    // The page's button that installs it.
    const char* button;
    // The label that the show-time set-up reads when the settings give none.
    const char* labelAtShow;
    // The installer, relative to the program folder, when Misc names none.
    const char* defaultPath;
    // The warning shown without administrator rights.
    const std::string& noRightsText;
};

// The first line of every warning about missing administrator rights.
inline constexpr const char* kNoRightsFirstLine =
    "You are not running under a user account with Local Administrator rights.\n";
// The warning for a system update: "... System updates such as <what> require ...".
std::string NoRightsForUpdateText(const char* what);

// The five updates, in the order the checks run and the show-time set-up walks them.
const std::array<SystemUpdate, 5>& SystemUpdates();
// The update of the settings' id; std::logic_error for another id.
const SystemUpdate& SystemUpdateOf(const char* id);

// Installs one update: without administrator rights a warning and nothing else; with
// `dontWaitResults` the installer opened through the shell; else the installer run and waited
// for in the host's waiting state. Answers the exit code of a run that was waited for.
std::optional<int32_t> RunSystemUpdate(InstallerHost& host, const SystemUpdate& update, bool dontWaitResults);

class SystemUpdatesPage {
public:
    // `form` holds the page's controls.
    SystemUpdatesPage(QWidget& form, InstallerHost& host);

    // Reads Misc/DontWaitResults and Misc/HideSysUpdNextButton.
    void ReadSettings();
    bool DontWaitResults() const { return m_dontWaitResults; }

    // The show-time set-up of the buttons from HintsOrDisable: disabled, hidden or hinted.
    void ApplyLabels();

    // The version checks of the five updates: true when any update is required. The
    // "Application Install" button is bold when none is, and enabled only then when
    // Misc/HideSysUpdNextButton says so.
    bool CheckSystemUpdates();
    // One update's check: 1 when it is required. The button shows the decision.
    int CheckSystemUpdate(const std::string& id, QPushButton* button);

    // An update's button: the install, the return code on the console, the checks again.
    void InstallClick(const char* id);

private:
    QPushButton& button(const char* name) const;

    QWidget& m_form;
    InstallerHost& m_host;
    bool m_dontWaitResults = false;
    bool m_hideNextButton = false;
};
