/*
 * Turns exceptions into text and shows texts in message boxes. ShowException lets ExceptionText
 * rethrow the stored exception to find its kind, and swallows failures on the way; ShowMessage
 * lets them pass.
 */
#include "launcher/ApplicationErrors.h"

#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/WindowHooks.h"

std::string ExceptionText(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return error.what();
    } catch (const char* text) {
        // A std::string must not be built from a null pointer.
        return text ? text : "";
    } catch (...) {
        return "Unknown error";
    }
}

void ShowException(std::exception_ptr exception) noexcept
{
    try {
        const std::string text = ExceptionText(exception);
        win32::MessageBoxA(nullptr, text.c_str(), kApplicationTitle, win32::mb::OK | win32::mb::ICONERROR);
    } catch (...) {
        // The box itself failed: there is nowhere left to show it.
    }
}

void ShowMessage(const std::string& text)
{
    win32::MessageBoxA(nullptr, text.c_str(), kApplicationTitle, win32::mb::OK);
}
