#include "launcher/LaunchHelpers.h"

win32::HINSTANCE RunShellExecute(win32::HWND owner, const char* verb, const std::string& file, const char* parameters,
                                 const char* directory, int showCommand)
{
    return win32::ShellExecuteA(owner, verb, file.c_str(), parameters, directory, showCommand);
}

std::string QuotePath(const std::string& text)
{
    return text.at(text.size() - 1) == '"' ? text : "\"" + text + "\"";
}

std::string AppendBackslash(const std::string& text)
{
    return text.at(text.size() - 1) == '\\' ? text : text + "\\";
}
