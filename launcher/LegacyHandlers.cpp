/*
 * Starts setup programs, folder windows and scripts through RunShellExecute, with most paths built
 * from ProgramFolder() and a fixed tail. The update handlers share installFixedPathUpdate, which
 * shows a warning box instead of starting anything when the user lacks administrator rights. The
 * sample-data install is the longer path: it checks disk space, starts a registry merge, then a
 * copy script, and last moves the page's default button. Boxes are owned by the window of the
 * host, and the buttons are looked up by name in the form.
 */
#include "launcher/LegacyHandlers.h"

#include "launcher/AdminRights.h"
#include "launcher/ApplicationErrors.h"
#include "launcher/InstallerHost.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/MainFormLayout.h"
#include "launcher/SampleData.h"
#include "launcher/SettingsFile.h"
#include "launcher/SystemUpdatesPage.h"
#include "platform/win32/MessageBoxTypes.h"
#include "support/StkPushdPopd.h"

#include <QPushButton>

using namespace settings;

namespace {

constexpr const char* kSuggestAdministrator =
    "It is suggested you have your 'system administrator' assign youlocal administrator rights on this machine, at "
    "least on a temporary basis.";
// The texts from here on are built once at program start and live until its end, so the handlers
// can pass their c_str() pointers on without keeping a copy.
const std::string kNoRightsAtlavie = std::string(kNoRightsFirstLine)
    + "Atlavie normally requires 'local administrator' rights to install (though not to run).\n.\n"
    + kSuggestAdministrator;
const std::string kNoRightsDcom = NoRightsForUpdateText("DCOM95") + kSuggestAdministrator;
const std::string kNoRightsMdac20 = NoRightsForUpdateText("MDAC 2.0");
const std::string kNoRightsCommonControls = NoRightsForUpdateText("Common Controls 4.71") + kSuggestAdministrator;
const std::string kNoRightsHtmlHelp = std::string(kNoRightsFirstLine)
    + "System updates such as HTML Help 1.3 equire local administrator rights to install (though not to run).\n.\n"
    + kSuggestAdministrator;
const std::string kNoRightsShellFolder = NoRightsForUpdateText("the shell folder update");

// The tail must bring its own leading backslash, since it is appended to the program folder as it
// stands: "\\nt4sp5" names the folder nt4sp5 directly below it.
void openFolder(const char* verb, const char* tail)
{
    RunShellExecute(nullptr, verb, ProgramFolder() + tail, nullptr, nullptr, win32::SW_SHOWNORMAL);
}

} // namespace

LegacyHandlers::LegacyHandlers(QWidget& form, InstallerHost& host) : m_form(form), m_host(host)
{
}

// The rights check comes first, so without administrator rights the message is shown and the
// program at `tail` is never started. As in openFolder, `tail` begins with a backslash.
void LegacyHandlers::installFixedPathUpdate(const char* noRightsMessage, const char* tail)
{
    if (!HasAdminRights()) {
        win32::MessageBoxA(m_host.WindowHandle(), noRightsMessage, "Warning", win32::mb::OK);
        return;
    }
    RunShellExecute(nullptr, nullptr, ProgramFolder() + tail, nullptr, nullptr, win32::SW_SHOWNORMAL);
}

void LegacyHandlers::InstallAtlavieButtonClick()
{
    installFixedPathUpdate(kNoRightsAtlavie.c_str(), "\\Atl3\\Setup.exe");
}

void LegacyHandlers::Button1Click()
{
    RunShellExecute(nullptr, "explore", ProgramFolder(), nullptr, nullptr, win32::SW_SHOWNORMAL);
}

void LegacyHandlers::InstallDCOMButtonClick()
{
    installFixedPathUpdate(kNoRightsDcom.c_str(), "\\Support\\SysUpd\\DCOM95.exe");
}

void LegacyHandlers::InstallMDAC20ButtonClick()
{
    installFixedPathUpdate(kNoRightsMdac20.c_str(), "\\support\\system_updates\\mdac\\2.0\\mdac20p2.exe");
}

void LegacyHandlers::InstallCommonControlsUpdateButtonClick()
{
    installFixedPathUpdate(kNoRightsCommonControls.c_str(), "\\Support\\SysUpd\\401COMUPD.EXE");
}

void LegacyHandlers::InstallHTMLHelpUpdateButtonClick()
{
    installFixedPathUpdate(kNoRightsHtmlHelp.c_str(), "\\Support\\SysUpd\\HHUPD.EXE");
}

void LegacyHandlers::InstallShFolder2ButtonClick()
{
    installFixedPathUpdate(kNoRightsShellFolder.c_str(),
                           "\\support\\system_updates\\os_specific\\winnt4\\shfolder\\ShFolder.Exe");
}

void LegacyHandlers::ShapeFileBDEButtonClick()
{
    RunShellExecute(nullptr, nullptr, ProgramFolder() + "\\support\\bde\\setup.exe", nullptr, nullptr,
                    win32::SW_SHOWNORMAL);
}

void LegacyHandlers::SupportExploreButtonClick()
{
    openFolder("open", "\\support\\misc");
}

void LegacyHandlers::SysUpdExploreButtonClick()
{
    openFolder("open", "\\support\\sysupd");
}

void LegacyHandlers::ExploreNT4SPButtonClick()
{
    openFolder("explore", "\\nt4sp5");
}

void LegacyHandlers::InstallSampleDataButtonClick()
{
    const std::string folder = ProgramFolder();
    // The cdsetup paths further down are relative, so they depend on the current directory; the
    // guard is taken on the program folder before them and lives until the handler returns.
    const quorvane::Y2001M08::filedir::StkPushdPopd<char> guard(folder.c_str());
    const int files = ReadSettingInteger(kSampleData, kNumFiles, kNumFilesDefault);
    // Widened to 64 bits before the multiplication, because 2097152 KB times 1024 already exceeds
    // a 32-bit int. A setting of 3000000 KB gives 3072000000 bytes.
    const uint64_t totalBytes = static_cast<uint64_t>(
        int64_t{ReadSettingInteger(kSampleData, kTotalFileSizeInKB, kTotalFileSizeInKBDefault)} * 1024);
    uint64_t required = 0;
    uint64_t freeBytes = 0;
    if (!IsDiskSpaceSufficientForTotal("C:\\", files, totalBytes, &required, &freeBytes)) {
        const bool allowed = IsDiskSpaceOverrideAllowed();
        const std::string text = InsufficientDiskSpaceText(freeBytes, required, allowed);
        const int answer = win32::MessageBoxA(m_host.WindowHandle(), text.c_str(), "Insufficient disk space",
                                              allowed ? win32::mb::OKCANCEL : win32::mb::OK);
        // Without the override the box has only an OK button, so an answer of OK alone must not
        // let the install go on; `allowed` has to be tested as well.
        if (!allowed || answer != win32::id::OK)
            return;
    }
    // The merge is started before the copy script; if it cannot start, the exception leaves the
    // handler and no sample file is copied.
    if (RunShellExecute(nullptr, nullptr, "regedit.exe", "/s cdsetup\\mergeaft.reg", nullptr, win32::SW_SHOWNORMAL)
        < 32)
        throw LauncherError("Exception", "Unable to merge data registry settings");
    if (RunShellExecute(nullptr, nullptr, "cdsetup\\copysamp.bat", folder.c_str(), nullptr, win32::SW_SHOWNORMAL) < 32)
        throw LauncherError("Exception", "Unable to run 'copysamp' batch file");
    // Reached only once both programs have been started, so a refused disk check or an exception
    // leaves the default button unchanged.
    FormControl<QPushButton>(m_form, "InstallSampleDataButton").setDefault(false);
    FormControl<QPushButton>(m_form, "InstallSampleDataNextButton").setDefault(true);
}
