/*
 * Serves each setting through a temporary TIniFile that is gone once its one value has been read.
 * The file's path is the program folder joined directly to kSettingsFile, whose leading backslash
 * is the separator.
 */
#include "launcher/SettingsFile.h"

#include "support/SystemHelpers.h"

std::string ProgramFolder()
{
    return bn::GetModuleDirectory(nullptr)->GetNarrow();
}

std::unique_ptr<TIniFile> OpenSettingsFile()
{
    return std::make_unique<TIniFile>(ProgramFolder() + settings::kSettingsFile);
}

std::string ReadSettingString(const char* section, const char* key, const std::string& defaultValue)
{
    return OpenSettingsFile()->ReadString(section, key, defaultValue);
}

bool ReadSettingBool(const char* section, const char* key, bool defaultValue)
{
    return OpenSettingsFile()->ReadBool(section, key, defaultValue);
}

int ReadSettingInteger(const char* section, const char* key, int defaultValue)
{
    return OpenSettingsFile()->ReadInteger(section, key, defaultValue);
}
