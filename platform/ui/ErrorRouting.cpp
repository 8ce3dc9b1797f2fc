/*
 * Holds one error handler per thread and passes failures to it; if that handler throws, routeError
 * writes the failure to the critical output instead.
 */
#include "platform/ui/ErrorRouting.h"

#include "platform/vb/Error.h"

#include <QDebug>

namespace ui {

namespace {

void writeWarning(const QString& procedure, std::exception_ptr error)
{
    qWarning().noquote() << procedure << ":" << describeError(error);
}

ErrorHandler& currentHandler()
{
    thread_local ErrorHandler handler = writeWarning;
    return handler;
}

} // namespace

ErrorHandler setErrorHandler(ErrorHandler handler)
{
    // The move leaves the stored handler unspecified, so it must be assigned again at once. An
    // empty handler restores the default, since calling an empty std::function throws.
    ErrorHandler previous = std::move(currentHandler());
    currentHandler() = handler ? std::move(handler) : ErrorHandler(writeWarning);
    return previous;
}

void routeError(const QString& procedure, std::exception_ptr error) noexcept
{
    try {
        currentHandler()(procedure, error);
    } catch (...) {
        // A failing handler must not take the event loop down with it.
        qCritical().noquote() << procedure << ": the error handler failed on" << describeError(error);
    }
}

QString describeError(std::exception_ptr error)
{
    try {
        // Rethrowing lets the catch clauses sort the failure by type; a null pointer must not be
        // rethrown, so it is tested first.
        if (error)
            std::rethrow_exception(error);
        return QStringLiteral("no error");
    } catch (const vb::Error& e) {
        return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace ui
