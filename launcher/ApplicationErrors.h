#pragma once
// How the launcher shows failures. An exception that escapes an event handler or the
// program entry is shown in the application's standard error box and the program goes on
// (or, at the entry, ends with 0); nothing ever unwinds through Qt's event loop.
#include <exception>
#include <stdexcept>
#include <string>

class QWidget;

// The class library's own error: a class name and a message, as the window's building
// blocks raise it (an unreadable icon, a missing page).
class LauncherError : public std::runtime_error {
public:
    LauncherError(std::string className, const std::string& message)
        : std::runtime_error(message),
          m_className(std::move(className))
    {
    }
    const std::string& ClassName() const { return m_className; }

private:
    std::string m_className;
};

// The application's title, the caption of its standard error box.
inline constexpr const char* kApplicationTitle = "discstart2";

// The text shown for an exception of any kind: a standard exception's message, a thrown
// text, or "Unknown error" for anything else.
std::string ExceptionText(std::exception_ptr exception);

// The standard error box (through win32::MessageBoxA) for the current exception.
void ShowException(std::exception_ptr exception) noexcept;

// The class library's simple message: the text in a box with the application's title and OK.
void ShowMessage(const std::string& text);

// Runs an event handler; what it throws goes to the standard error box.
template <class Handler>
void RunHandler(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ShowException(std::current_exception());
    }
}
