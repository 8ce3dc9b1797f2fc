/*
 * Converts between widgets and window handles, forwards open requests to the shell, words its
 * failures and completes path text. A handle is simply the widget's address, so HandleOf and
 * WindowOf must change together. The functions keep no state.
 */
#include "launcher/LaunchHelpers.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

win32::HWND HandleOf(QWidget* window)
{
    return reinterpret_cast<win32::HWND>(window);
}

QWidget* WindowOf(win32::HWND handle)
{
    // Only a handle that names one of the application's widgets is one.
    auto* window = reinterpret_cast<QWidget*>(handle);
    // The search compares addresses without dereferencing the handle, so a null or foreign value
    // gives nullptr.
    return window && QApplication::allWidgets().contains(window) ? window : nullptr;
}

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

std::string ShellFailureReason(win32::HINSTANCE result)
{
    // Meant for answers that ShellOpened refuses; a success value would get the default text.
    switch (result) {
    case win32::shell::SE_ERR_FNF: return "not found";
    case win32::shell::SE_ERR_PNF: return "its folder was not found";
    case win32::shell::SE_ERR_ACCESSDENIED: return "access was denied";
    case win32::shell::SE_ERR_OOM: return "not enough memory";
    case win32::shell::ERROR_BAD_FORMAT: return "not a program";
    case win32::shell::SE_ERR_NOASSOC: return "no program is set up to open it";
    default: return "the shell answered " + std::to_string(result);
    }
}

bool IsWindowsTextViewer(const std::string& viewer)
{
    // A colon also ends the folder part, so C:notepad.exe gives notepad.exe. For
    // C:\Windows\NOTEPAD.EXE the last separator is at 10, and the name from 11 on matches once in
    // lower case.
    const size_t folderEnd = viewer.find_last_of("\\/:");
    std::string name = viewer.substr(folderEnd == std::string::npos ? 0 : folderEnd + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 4> kViewers{"notepad.exe", "notepad", "write.exe", "write"};
    return std::find(kViewers.begin(), kViewers.end(), name) != kViewers.end();
}
