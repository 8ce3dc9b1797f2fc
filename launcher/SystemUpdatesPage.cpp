/*
 * Drives five update buttons from one table: a row gives the settings key, the button's name, the
 * label, the installer's path and the text for missing rights. Checking reads an update's settings
 * and its indicator module's version, lets DecideSystemUpdate judge them and puts the decision on
 * the button; the summed results then set the look of the button that leads on. A click runs the
 * installer and, if it was waited for, checks everything again. ReadSettings has to come before
 * checks and clicks, which use the two flags it stores.
 */
#include "launcher/SystemUpdatesPage.h"

#include "launcher/AdminRights.h"
#include "launcher/ApplicationErrors.h"
#include "launcher/InstallerHost.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/MainFormLayout.h"
#include "launcher/ProcessCallBack.h"
#include "launcher/SettingsFile.h"
#include "launcher/SettingsText.h"
#include "launcher/VersionCheck.h"
#include "platform/win32/MessageBoxTypes.h"
#include "support/RunProcessAndWait.h"
#include "support/SystemHelpers.h"
#include "support/tCallContext.h"
#include "support/tStackVirtStr.h"

#include <QPushButton>

#include <stdexcept>

using namespace settings;

std::string NoRightsForUpdateText(const char* what)
{
    return std::string(kNoRightsFirstLine) + "System updates such as " + what
        + " require local administrator rights to install (though not to run).\n.\n";
}

namespace {

// These texts stand above the table because objects at namespace scope in one file are initialised
// in order of definition, and the table's rows use them.
const std::string kNoRightsMdac = NoRightsForUpdateText("MDAC");
const std::string kNoRightsNet = NoRightsForUpdateText("the .NET framework update");
// The Windows Installer, MSXML and Scripting updates share the shell folder update's text.
const std::string kNoRightsShellFolder = NoRightsForUpdateText("the shell folder update");

const std::array<SystemUpdate, 5> kSystemUpdates{{
    {kMDACPath, "InstallMDAC21Button2", "Launch MDAC System Update", "support\\system_updates\\mdac\\2.5\\mdac25p2.exe",
     kNoRightsMdac},
    {kMsxml3InstallPath, "MSXMLButton", "Launch MSXML3 System Update", "support\\system_updates\\msxml3\\msxml3p2.exe",
     kNoRightsShellFolder},
    {kWindowsInstallerPath, "WindowsInstallerButton", "Launch Windows Installer System Update",
     "support\\system_updates\\os_specific\\win2k\\msi\\InstMsi.exe", kNoRightsShellFolder},
    {kScriptingInstallPath, "WindowsScriptButton", "Launch Windows Scripting System Update",
     "win2k\\script56\\scripten.exe", kNoRightsShellFolder},
    {kNetFrameworkInstallPath, "NetFrameworkInstallButton", "Launch .NET Framework System Update",
     "stuff\\dotnetfx.exe", kNoRightsNet},
}};

void showDecision(QPushButton* control, const UpdateDecision& decision)
{
    // All three font traits are set each time, so a style from an earlier check does not linger;
    // disabling and colour are applied only when the decision asks for them.
    QFont font = control->font();
    font.setBold(decision.style == UpdateStyle::Bold);
    font.setItalic(decision.style == UpdateStyle::Italic);
    font.setUnderline(decision.style == UpdateStyle::Underline);
    control->setFont(font);
    if (decision.disable)
        control->setEnabled(false);
    if (decision.colour) {
        QPalette palette = control->palette();
        const QColor colour(decision.colour->red, decision.colour->green, decision.colour->blue);
        palette.setColor(QPalette::ButtonText, colour);
        palette.setColor(QPalette::WindowText, colour);
        control->setPalette(palette);
    }
    control->repaint();
    SetHint(control, DisplayText(decision.hint));
}

// The installed version of the update's indicator module; 0 when there is none to read.
uint64_t installedVersion(const std::string& module)
{
    // Token expansion is outside the try block, so a failure there is not read as "not installed"
    // but reaches the caller's handler.
    bn::tStackVirtStr moduleText(module.c_str());
    const std::string path = bn::ExpandTokens(&moduleText, 0, 0)->GetNarrow();
    try {
        bn::tStackVirtStr pathText(path.c_str());
        return bn::GetFileVersionNumber(&pathText);
    } catch (...) {
        // No file, no version information or an empty path: not installed.
        return 0;
    }
}

} // namespace

const std::array<SystemUpdate, 5>& SystemUpdates()
{
    return kSystemUpdates;
}

const SystemUpdate& SystemUpdateOf(const char* id)
{
    for (const SystemUpdate& update : kSystemUpdates) {
        // string_view compares the characters; two plain pointers would compare addresses.
        if (std::string_view(update.id) == id)
            return update;
    }
    throw std::logic_error(std::string("no system update ") + id);
}

std::optional<int32_t> RunSystemUpdate(InstallerHost& host, const SystemUpdate& update, bool dontWaitResults)
{
    // No value is returned when there is no exit code to report: rights are missing, or the update
    // was started without waiting.
    if (!HasAdminRights()) {
        win32::MessageBoxA(host.WindowHandle(), update.noRightsText.c_str(), "Warning", win32::mb::OK);
        return std::nullopt;
    }
    const std::string path = ReadSettingString(kMisc, update.id, update.defaultPath);
    const std::string full = ProgramFolder() + "\\" + path;
    if (dontWaitResults) {
        RunShellExecute(nullptr, nullptr, full, nullptr, nullptr, win32::SW_SHOWNORMAL);
        return std::nullopt;
    }
    // The guard spans the whole wait and ends it on return or throw; the shared callback is what
    // lets a stop request reach the runner.
    const InstallerWait wait(host, update.id);
    bn::tStackVirtStr program(full.c_str());
    bn::tStackVirtStr arguments("");
    return static_cast<int32_t>(bn::RunProcessAndWait(&program, &arguments, &TheProcessCallBack(), 0));
}

SystemUpdatesPage::SystemUpdatesPage(QWidget& form, InstallerHost& host) : m_form(form), m_host(host)
{
}

void SystemUpdatesPage::ReadSettings()
{
    m_dontWaitResults = ReadSettingBool(kMisc, kDontWaitResults, kDontWaitResultsDefault);
    m_hideNextButton = ReadSettingBool(kMisc, kHideSysUpdNextButton, false);
}

void SystemUpdatesPage::ApplyLabels()
{
    for (const SystemUpdate& update : kSystemUpdates) {
        // Without an entry the table's label is used here, whereas CheckSystemUpdate falls back to
        // an empty label.
        const std::string value = ReadSettingString(kHintsOrDisable, update.id, update.labelAtShow);
        QPushButton& control = button(update.button);
        switch (LabelActionOf(value)) {
        case LabelAction::Disable: control.setEnabled(false); break;
        case LabelAction::Hide: control.hide(); break;
        case LabelAction::Label: SetHint(&control, DisplayText(LaunchHint(value))); break;
        }
    }
}

bool SystemUpdatesPage::CheckSystemUpdates()
{
    try {
        int count = 0;
        for (const SystemUpdate& update : kSystemUpdates)
            count += CheckSystemUpdate(update.id, &button(update.button));
        QPushButton& next = button("GotoAtlavieInstallButton");
        QFont font = next.font();
        // A sum of 0 means that no update reported anything, so the way on is emphasised.
        font.setBold(count == 0);
        next.setFont(font);
        // The flag greys the button and does not hide it; a later check with a sum of 0 enables it
        // again.
        if (m_hideNextButton)
            next.setEnabled(count == 0);
        return count != 0;
    } catch (...) {
        // A failed check is answered as if an update were outstanding.
        return true;
    }
}

int SystemUpdatesPage::CheckSystemUpdate(const std::string& id, QPushButton* control)
{
    try {
        UpdateSettings update;
        update.disableIfSufficient = ReadSettingBool(kMisc, kDisableSystemUpdateIfVersionSufficient, false);
        update.optional = ReadSettingBool(kOptional, id.c_str(), false);
        update.minimumText = ReadSettingString(kMinVersion, id.c_str(), kMinVersionDefault);
        // The minimum has to be read first because it is the default of the included version.
        update.includedText = ReadSettingString(kIncludedVersion, id.c_str(), update.minimumText);
        const std::string module = ReadSettingString(kIndicatorModule, id.c_str(), "");
        update.label = ReadSettingString(kHintsOrDisable, id.c_str(), "");
        switch (LabelActionOf(update.label)) {
        // An update that the settings disable or hide returns 0, so it does not hold back the next
        // button.
        case LabelAction::Disable: control->setEnabled(false); return 0;
        case LabelAction::Hide: control->hide(); return 0;
        case LabelAction::Label: break;
        }
        const UpdateDecision decision = DecideSystemUpdate(update, installedVersion(module));
        showDecision(control, decision);
        return decision.result;
    } catch (...) {
        // A failure counts as one outstanding update and stays with this button; the others are
        // still checked.
        return 1;
    }
}

void SystemUpdatesPage::InstallClick(const char* id)
{
    const std::optional<int32_t> code = RunSystemUpdate(m_host, SystemUpdateOf(id), m_dontWaitResults);
    // Nothing was waited for, so there is no code to print and no finished install to check again.
    if (!code)
        return;
    m_host.AddConsoleLine("The return code was " + std::to_string(*code));
    CheckSystemUpdates();
}

QPushButton& SystemUpdatesPage::button(const char* name) const
{
    return FormControl<QPushButton>(m_form, name);
}
