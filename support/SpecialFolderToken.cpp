/*
 * Turns a folder name and an optional second argument into a path. ResolveSpecialFolderToken tries
 * the shell folders first, then CommonFiles and Favorites, then the configured folders, and last
 * Exe and Temp; a name found nowhere throws. Shell folders come from the system, CommonFiles from
 * the registry, and configured folders from the call context with a built-in default. Names are
 * compared exactly, including case. Only configured folders translate starred arguments into fixed
 * sub-paths.
 */
#include "support/SpecialFolderToken.h"

#include "support/ChkHelpers.h"
#include "support/ComPtr.h"
#include "support/RegistryEntry.h"
#include "support/ShellFolderPath.h"
#include "support/SimpleError.h"
#include "support/SystemHelpers.h"
#include "support/tGetConfigValOpts.h"
#include "support/tStackVirtStr.h"

#include "platform/win32/TempPath.h"

#include <vector>

namespace bn {

namespace {

namespace csidl = win32::csidl;

// Create is passed on as the lookup's create flag; the table clears it for Windows, System and
// ProgramFiles.
struct tShellFolder {
    const char* Name;
    int8_t Folder;
    bool Create;
};

// Several names may share one folder, as Personal and MyDocuments do.
const tShellFolder kShellFolders[] = {
    {"Windows", csidl::WINDOWS, false},
    {"System", csidl::SYSTEM, false},
    {"StartMenuPrograms", csidl::PROGRAMS, true},
    {"AppData", csidl::APPDATA, true},
    {"LocalAppData", csidl::LOCAL_APPDATA, true},
    {"CommonAppData", csidl::COMMON_APPDATA, true},
    {"Personal", csidl::PERSONAL, true},
    {"MyDocuments", csidl::PERSONAL, true},
    {"PersonalPictures", csidl::MYPICTURES, true},
    {"MyPictures", csidl::MYPICTURES, true},
    {"ProgramFiles", csidl::PROGRAM_FILES, false},
};
constexpr const char* kCommonFiles = "CommonFiles";
constexpr const char* kFavorites = "Favorites";

// Selects the column of kAliases that a configured folder uses; None takes a starred argument
// literally.
enum class tAliases { None, ProgramData, UserData };

// One configured folder: Names are synonyms, and Key with ValueName says where the call context
// looks for its path. Key and Default may contain $CG and $SF tokens, which are passed on here as
// they stand.
struct tConfiguredFolder {
    std::vector<const char*> Names;
    const char* Key;
    const char* ValueName;
    const char* Default;
    tAliases Aliases;
};

constexpr const char* kMachineCommon = "$CG(QuorMachine)\\Common\\1.0\\SpecialFolders";
constexpr const char* kMachineAtlavie = "$CG(QuorMachine)\\Atlavie\\3.0\\SpecialFolders";
constexpr const char* kUserCommon = "$CG(QuorUser)\\Common\\1.0\\SpecialFolders";
constexpr const char* kUserAtlavie = "$CG(QuorUser)\\Atlavie\\3.0\\SpecialFolders";

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<tConfiguredFolder>& configuredFolders()
{
    static const std::vector<tConfiguredFolder> folders = {
        {{"BrannocVerProgramFiles"},
         kMachineCommon,
         "ProgramFiles",
         "$SF(ProgramFiles)\\Quorvane\\Common\\1.0",
         tAliases::ProgramData},
        {{"AtlavieVerProgramFiles", "ProductVerProgramFiles"},
         kMachineAtlavie,
         "ProgramFiles",
         "$SF(ProgramFiles)\\Quorvane\\Atlavie\\3.0",
         tAliases::ProgramData},
        {{"BrannocVerReadData"},
         kMachineCommon,
         "ReadData",
         "$SF(BrannocVerProgramFiles)\\ReadData",
         tAliases::UserData},
        {{"BrannocVerAppData"}, kUserCommon, "AppData", "$SF(AppData)\\Quorvane\\Common\\1.0", tAliases::UserData},
        {{"AtlavieVerReadData", "ProductVerReadData"},
         kMachineAtlavie,
         "ReadData",
         "$SF(ProductVerProgramFiles)\\ReadData",
         tAliases::UserData},
        {{"AtlavieVerAppData", "ProductVerAppData"},
         kUserAtlavie,
         "AppData",
         "$SF(AppData)\\Quorvane\\Atlavie\\3.0",
         tAliases::UserData},
        {{"BrannocVerLocalAppData"},
         kUserCommon,
         "LocalAppData",
         "$SF(LocalAppData)\\Quorvane\\Common\\1.0",
         tAliases::UserData},
        // The roaming folder, not LocalAppData: installed configurations rely on it.
        {{"AtlavieVerLocalAppData", "ProductVerLocalAppData"},
         kUserAtlavie,
         "LocalAppData",
         "$SF(AppData)\\Quorvane\\Atlavie\\3.0",
         tAliases::UserData},
        {{"BrannocVerCommonAppData"},
         kMachineCommon,
         "CommonAppData",
         "$SF(CommonAppData)\\Quorvane\\Common\\1.0",
         tAliases::UserData},
        {{"AtlavieVerCommonAppData", "ProductVerCommonAppData"},
         kMachineAtlavie,
         "CommonAppData",
         "$SF(CommonAppData)\\Quorvane\\Atlavie\\3.0",
         tAliases::UserData},
        {{"AtlavieVerPersonal", "ProductVerPersonal", "MyProductVerDocuments", "MyAtlavieVerDocuments"},
         kUserAtlavie,
         "Personal",
         "$SF(Personal)\\Atlavie",
         tAliases::None},
    };
    return folders;
}

struct tAlias {
    const char* Argument;
    const char* ProgramData; // null: no alias
    const char* UserData;
};

// The leading star belongs to the argument and is compared along with the rest.
const tAlias kAliases[] = {
    {"*Style", "\\ReadData\\Style", "\\Style"},
    {"*StyleList", "\\ReadData\\Style\\List", nullptr},
    {"*Symbol", "\\ReadData\\Symbol", "\\Symbol"},
    {"*LineStyle", "\\ReadData\\Style\\Line", "\\Style\\Line"},
    {"*FillStyle", "\\ReadData\\Style\\Fill", "\\Style\\Fill"},
    {"*LineStyleList", "\\Style\\Line", "\\Style\\Line"},
    {"*FillStyleList", "\\Style\\Fill", "\\Style\\Fill"},
    {"*Misc", "\\ReadData\\Misc", "\\Misc"},
    {"*DefaultUser", "\\ReadCopy", nullptr},
    {"*Uninstall", "\\Uninst", nullptr},
    {"*Installers", "\\Install", nullptr},
};

// Gives the text to append, with its leading backslash. "*Style" becomes "\ReadData\Style" under
// ProgramData and "\Style" under UserData. An argument without an alias in the chosen column is
// used literally, so "*Uninstall" under UserData gives "\*Uninstall".
std::string subPath(const std::string& argument, tAliases aliases)
{
    if (aliases != tAliases::None) {
        for (const tAlias& alias : kAliases) {
            const char* path = aliases == tAliases::ProgramData ? alias.ProgramData : alias.UserData;
            if (path && argument == alias.Argument)
                return path;
        }
    }
    return "\\" + argument;
}

std::string shellFolder(int8_t folder, bool create)
{
    // The path is copied into the returned std::string before the temporary holder releases the
    // string object.
    return GetSpecialFolderPath(folder, create)->GetNarrow();
}

std::string commonFilesFolder()
{
    tStackVirtStr key("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion");
    tStackVirtStr valueName("CommonFilesDir");
    DWORD type = 0;
    iVirtStr* text = nullptr;
    // Any result but kEntryRead throws, so text is used only after a successful read.
    if (ExamineStringRegistryEntry(&key, &valueName, 0, &type, &text) != kEntryRead)
        ThrowText("{15F4C997-1F85-41C9-B963-892D65F303D9} Cannot read 'Common Program Files' folder from registry");
    const AltComPtr<iVirtStr> value(text);
    return value->GetNarrow();
}

std::string configuredFolder(iCallContext& context, const tConfiguredFolder& folder)
{
    tStackVirtStr key(folder.Key);
    tStackVirtStr valueName(folder.ValueName);
    // The default travels with the request, so the call context has a path to offer when nothing
    // is configured.
    tGetIntfConfigValOpts<iVirtStr> options(folder.Default);
    return context.GetStrConfigVal(&key, &valueName, &options, 0)->GetNarrow();
}

std::string tempFolder()
{
    std::vector<char> buffer(win32::MAX_PATH);
    DWORD length = ChkWin(win32::GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data()));
    // A longer path answers the size it needs: read it in full rather than cut it.
    while (length >= buffer.size()) {
        buffer.resize(length);
        length = ChkWin(win32::GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data()));
    }
    return std::string(buffer.data(), length);
}

// Being noreturn, this lets the resolver end in a call to it without a return statement.
[[noreturn]] void unknownFolder(const std::string& name)
{
    ThrowSimpleError("SpecialFolder token (" + name + ")", "{10F78D20-F0FE-11d2-B236-E4F274000000}");
}

} // namespace

std::string ResolveSpecialFolderToken(iCallContext& context, uint32_t count, const std::string* arguments)
{
    // With no arguments the name is empty, matches no table entry and ends in unknownFolder.
    const std::string name = count > 0 ? arguments[0] : std::string();
    // Exactly two arguments add a sub-path, so arguments[1] is read only when it exists; with
    // three or more, the folder is returned alone.
    const bool withSubPath = count == 2;
    // Appends the second argument literally after a backslash, for the folders that have no
    // aliases.
    const auto plainSubPath = [&] { return withSubPath ? "\\" + arguments[1] : std::string(); };

    for (const tShellFolder& folder : kShellFolders) {
        if (name == folder.Name)
            return shellFolder(folder.Folder, folder.Create) + plainSubPath();
    }
    if (name == kCommonFiles)
        return commonFilesFolder() + plainSubPath();
    if (name == kFavorites)
        return shellFolder(csidl::FAVORITES, false) + plainSubPath();
    for (const tConfiguredFolder& folder : configuredFolders()) {
        for (const char* folderName : folder.Names) {
            // Each synonym leads to the same entry, so "ProductVerReadData" and
            // "AtlavieVerReadData" read the same configured value and share its default and
            // aliases.
            if (name == folderName)
                return configuredFolder(context, folder)
                    + (withSubPath ? subPath(arguments[1], folder.Aliases) : std::string());
        }
    }
    if (name == "Exe")
        return GetModuleDirectory(nullptr)->GetNarrow() + plainSubPath();
    if (name == "Temp")
        return tempFolder() + plainSubPath();
    unknownFolder(name);
}

} // namespace bn
