#pragma once
// The shell's special folders (SHGetFolderPathA/W). Every folder is one of the user's own:
// the XDG base and user directories, or a folder of the user's drive C (Paths.h), so no
// answer names a shared, world-writable place.
//
//   CSIDL              answer (Windows paths map through nativePath; the others are native)
//   WINDOWS        24  the folder above the system folder (SystemInfo.h), "C:\WINDOWS"
//   SYSTEM         25  the system folder, "C:\WINDOWS\system32"
//   PROGRAMS       02  $XDG_DATA_HOME/applications
//   APPDATA        1A  $XDG_CONFIG_HOME (default ~/.config)
//   LOCAL_APPDATA  1C  $XDG_DATA_HOME (default ~/.local/share)
//   COMMON_APPDATA 23  "C:\Documents and Settings\All Users\Application Data"
//   PERSONAL       05  XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME
//   MYPICTURES     27  XDG_PICTURES_DIR of the same file, else <PERSONAL>/Pictures
//   PROGRAM_FILES  26  "C:\Program Files"
//   FAVORITES      06  "C:\Documents and Settings\Favorites"
// A relative XDG_* value is ignored, as XDG asks. Any other CSIDL answers E_INVALIDARG.
#include "platform/win32/ComTypes.h"
#include "platform/win32/Process.h"
#include "platform/win32/WindowHooks.h"

#include <optional>
#include <string>

namespace win32 {

namespace csidl {
constexpr int PROGRAMS = 0x02;
constexpr int PERSONAL = 0x05;
constexpr int FAVORITES = 0x06;
constexpr int APPDATA = 0x1A;
constexpr int LOCAL_APPDATA = 0x1C;
constexpr int COMMON_APPDATA = 0x23;
constexpr int WINDOWS = 0x24;
constexpr int SYSTEM = 0x25;
constexpr int PROGRAM_FILES = 0x26;
constexpr int MYPICTURES = 0x27;
// Or-ed into the folder: make the folder (and its parents, mode 0700) when it is missing.
constexpr int FLAG_CREATE = 0x8000;
} // namespace csidl

constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;
constexpr int MAX_PATH = 260;

// Writes the folder's path with a terminator into `path` (MAX_PATH units). S_OK when the
// folder exists or was made, S_FALSE (path written) when it does not exist and was not
// asked for; E_INVALIDARG for an unknown folder or a null buffer; the Win32 error as an
// HRESULT when it cannot be made; HRESULT of ERROR_FILENAME_EXCED_RANGE when the path does
// not fit. Failures leave an empty text. The owner window, the token (only the process's
// own user exists here) and the type flags are not read.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, char* path);
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, char16_t* path);

// Makes the calling thread answer `path` for the folder (nothing restores the table's
// answer) and answers the override it replaces.
std::optional<std::string> setSpecialFolder(int folder, std::optional<std::string> path);

} // namespace win32
