#pragma once
// The launcher's settings file, program folder + "\cdsetup\cdsetup.ini": its sections, keys
// and defaults. Every read opens the file afresh, so an edit shows at the next read.
#include "launcher/TIniFile.h"

#include <memory>
#include <string>

// The folder of the launcher's own program file, without a trailing separator; every path of
// the launcher is relative to it. Asked of the support library at every call.
std::string ProgramFolder();

// A reader on the settings file; the holder releases it at the end of the caller's scope.
std::unique_ptr<TIniFile> OpenSettingsFile();

// One value each, through a reader of its own.
std::string ReadSettingString(const char* section, const char* key, const std::string& defaultValue);
bool ReadSettingBool(const char* section, const char* key, bool defaultValue);
int ReadSettingInteger(const char* section, const char* key, int defaultValue);

namespace settings {

inline constexpr const char* kSettingsFile = "\\cdsetup\\cdsetup.ini";

// Sections.
inline constexpr const char* kMisc = "Misc";
inline constexpr const char* kHintsOrDisable = "HintsOrDisable";
inline constexpr const char* kOptional = "Optional";
inline constexpr const char* kMinVersion = "MinVersion";
inline constexpr const char* kIncludedVersion = "IncludedVersion";
inline constexpr const char* kIndicatorModule = "IndicatorModule";
inline constexpr const char* kSampleData = "SampleData";

// Keys of Misc with their defaults.
inline constexpr const char* kDontWaitResults = "DontWaitResults";
inline constexpr bool kDontWaitResultsDefault = true;
inline constexpr const char* kHideFinishNextButton = "HideFinishNextButton";
inline constexpr const char* kHideSysUpdNextButton = "HideSysUpdNextButton";
inline constexpr const char* kTitle = "Title";
inline constexpr const char* kTitleDefault = "Atlavie Explorer 1.3.0";
inline constexpr const char* kLogoPath = "LogoPath";
inline constexpr const char* kLogoPathDefault = "cdsetup\\cdsetup.ico";
inline constexpr const char* kIconPath = "IconPath";
inline constexpr const char* kIconPathDefault = "cdsetup\\cdsetup.ico";
inline constexpr const char* kShowSystemUpdatesByDefault = "ShowSystemUpdatesByDefault";
inline constexpr const char* kShowSystemUpdatesAdvancedButton = "ShowSystemUpdatesAdvancedButton";
inline constexpr const char* kCaption = "Caption";
inline constexpr const char* kCaptionDefault = "Quorvane Systems Options Setup Launcher";
inline constexpr const char* kProductNameWithoutCompanyVersion = "ProductNameWithoutCompanyVersion";
inline constexpr const char* kProductNameDefault = "BriskLANE";
inline constexpr const char* kHelpFilePath = "HelpFilePath";
inline constexpr const char* kHelpFilePathAtShow = "";
inline constexpr const char* kHelpFilePathAtClick = "doc\\admin\\av130adm.chm";
inline constexpr const char* kDisableSystemUpdateIfVersionSufficient = "DisableSystemUpdateIfVersionSufficient";
inline constexpr const char* kAllowDiskSpaceOverride = "AllowDiskSpaceOverride";
inline constexpr const char* kProductCode = "ProductCode";
inline constexpr const char* kSetupPath = "SetupPath";
inline constexpr const char* kSetupPathDefault = "install\\av130.msi";
inline constexpr const char* kMinorUpgradeShowRepairMessage = "MinorUpgradeShowRepairMessage";
inline constexpr const char* kLogFileName = "LogFileName";
inline constexpr const char* kLogFileNameDefault = "av130log.txt";
inline constexpr const char* kMsiLogOptions = "MsiLogOptions";
inline constexpr const char* kMsiLogOptionsDefault = "*v";
inline constexpr const char* kMinorUpgradeMsiReinstallMode = "MinorUpgradeMsiReinstallMode";
inline constexpr const char* kMinorUpgradeMsiReinstallModeDefault = "vmos";
inline constexpr const char* kUpgradeProperties = "UpgradeProperties";
inline constexpr const char* kUpgradePropertiesDefault = "MINORUPGRADEFROMCDSETUP=1";
inline constexpr const char* kFirstInstallMsiReinstallMode = "FirstInstallMsiReinstallMode";
inline constexpr const char* kTextLogfileViewer = "TextLogfileViewer";
inline constexpr const char* kTextLogfileViewerDefault = "notepad.exe";

// Keys of SampleData.
inline constexpr const char* kNumFiles = "NumFiles";
inline constexpr int kNumFilesDefault = 1;
inline constexpr const char* kTotalFileSizeInKB = "TotalFileSizeInKB";
inline constexpr int kTotalFileSizeInKBDefault = 500000;

// The update ids, which are also the keys of their installer paths in Misc, and the main
// product's id.
inline constexpr const char* kMDACPath = "MDACPath";
inline constexpr const char* kMsxml3InstallPath = "Msxml3InstallPath";
inline constexpr const char* kWindowsInstallerPath = "WindowsInstallerPath";
inline constexpr const char* kScriptingInstallPath = "ScriptingInstallPath";
inline constexpr const char* kNetFrameworkInstallPath = "NetFrameworkInstallPath";
inline constexpr const char* kApplication = "Application";

// HintsOrDisable: the labels at show time, and the two values that act on the button
// (compared with exact case).
inline constexpr const char* kApplicationLabelAtShow = "Main Appication Installer";
inline constexpr const char* kDisable = "DISABLE";
inline constexpr const char* kHide = "HIDE";

// MinVersion's default, all bits set; IncludedVersion defaults to MinVersion's text.
inline constexpr const char* kMinVersionDefault = "65535.65535.65535.65535";

} // namespace settings
