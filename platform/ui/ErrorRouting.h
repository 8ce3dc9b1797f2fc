#pragma once
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace ui {

// Where a failure goes that an event handler did not handle itself. No exception may cross
// the Qt event loop, so every slot, timer and event handler ends in guarded() or in a form's
// own error routine.
using ErrorHandler = std::function<void(const QString& procedure, std::exception_ptr error)>;

// Installs the handler for this thread and returns the previous one. The default writes the
// failure to the program's warning output.
ErrorHandler setErrorHandler(ErrorHandler handler);

void routeError(const QString& procedure, std::exception_ptr error) noexcept;

// Number and text of a caught failure, for logs and messages.
QString describeError(std::exception_ptr error);

// Runs fn and routes whatever it throws; nothing escapes.
template <typename Fn>
void guarded(const QString& procedure, Fn&& fn) noexcept
{
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        routeError(procedure, std::current_exception());
    }
}

} // namespace ui
