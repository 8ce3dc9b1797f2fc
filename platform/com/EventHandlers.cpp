/*
 * Keeps pairs of event name and handler in a list and runs those that match a raised event.
 */
#include "platform/com/EventHandlers.h"

namespace com {

EventHandlers& EventHandlers::on(QString name, Handler handler)
{
    m_handlers.emplace_back(std::move(name), std::move(handler));
    return *this;
}

void EventHandlers::handleEvent(const QString& name, std::span<vb::Variant> args)
{
    // Handlers sharing a name run in the order they were added; one that throws stops the rest.
    for (const auto& [eventName, handler] : m_handlers) {
        if (eventName.compare(name, Qt::CaseInsensitive) == 0)
            handler(args);
    }
}

} // namespace com
