#pragma once
// Small helpers of the launcher's install actions.
#include "platform/win32/ShellExecute.h"

#include <string>

class QWidget;

// A window of the launcher as the owner handle that message boxes and shell calls take; the
// window hooks turn it back into the window.
win32::HWND HandleOf(QWidget* window);
QWidget* WindowOf(win32::HWND handle);

// The shell's open, passed straight through.
win32::HINSTANCE RunShellExecute(win32::HWND owner, const char* verb, const std::string& file, const char* parameters,
                                 const char* directory, int showCommand);

// Whether the shell's answer means the file or program was opened (above 32).
inline bool ShellOpened(win32::HINSTANCE result)
{
    return result > 32;
}
// Why the shell could not open something, in a few words ("not found", "no program is set up
// to open it" ...), for the line or box that says so.
std::string ShellFailureReason(win32::HINSTANCE result);

// Whether a configured viewer is one of the Windows text viewers ("notepad.exe", "write.exe",
// with or without a folder or extension, in any case), which stand for the desktop's own
// viewer of the file's type here.
bool IsWindowsTextViewer(const std::string& viewer);

// The text in double quotes, unless it already ends with one. An empty text has no last
// character: std::out_of_range.
std::string QuotePath(const std::string& text);
// The text with a backslash appended, unless it already ends with one; std::out_of_range for
// an empty text.
std::string AppendBackslash(const std::string& text);
