#pragma once
// Windows paths in the code's own texts keep their backslashes; they become native paths
// only where a file is opened, through nativePath.
//
// How a Windows path maps:
//   "C:\dir\file"   a drive root maps into the user's own folder for that drive,
//                   <userDataFolder>/drives/c/dir/file (the letter in lower case). "." and
//                   ".." are resolved as Windows resolves them: never above the drive root.
//                   "C:file", relative to the drive's current folder on Windows, maps below
//                   the drive root as well. The drive's folder is created (0700) on first use,
//                   as a drive root always exists on Windows.
//   "\\?\C:\dir"    the long-path prefix is dropped and the rest maps as above.
//   "\\server\x"    network (UNC) and device paths are refused: the answer is "", which no
//                   file can be opened under. So is any path holding a NUL character.
//   "dir\file"      relative paths stay relative: backslashes become slashes.
//   "\dir", "/dir"  rooted paths stay rooted in the native tree, so a native folder that the
//                   code extended with Windows-style parts ("/opt/app\cdsetup\x.ini") works.
// Letter case is kept: on Linux "C:\Foo" and "C:\FOO" are two different files.
#include <string>
#include <string_view>

namespace win32 {

std::string nativePath(std::string_view windowsPath);

// This system's per-user data folder: $XDG_DATA_HOME/quorvane, where XDG_DATA_HOME
// defaults to ~/.local/share (a relative XDG_DATA_HOME is ignored, as XDG asks).
std::string userDataFolder();

// The user's home folder: $HOME when it is an absolute path, else the password database's,
// else "/".
std::string homeFolder();

// The native folder that the root of drive `letter` maps to.
std::string driveFolder(char letter);

// Creates `path` with its missing parents; folders made here get mode 0700, folders
// that exist are left as they are. False (with the reason) when it cannot be made or
// something other than a folder is in the way.
bool makePrivateFolders(const std::string& path, std::string* error = nullptr);

// The folder part of a native path, without a trailing slash ("/" for the root, "" for a
// bare name).
std::string folderOf(const std::string& nativeFilePath);

} // namespace win32
