#pragma once
// Small helpers of the launcher's install actions.
#include "platform/win32/ShellExecute.h"

#include <string>

// The shell's open, passed straight through.
win32::HINSTANCE RunShellExecute(win32::HWND owner, const char* verb, const std::string& file, const char* parameters,
                                 const char* directory, int showCommand);

// The text in double quotes, unless it already ends with one. An empty text has no last
// character: std::out_of_range.
std::string QuotePath(const std::string& text);
// The text with a backslash appended, unless it already ends with one; std::out_of_range for
// an empty text.
std::string AppendBackslash(const std::string& text);
