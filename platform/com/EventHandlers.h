#pragma once
#include "platform/com/EventSink.h"

#include <functional>
#include <vector>

namespace com {

// A sink made of one handler per event name (names compare without case); events without a
// handler are ignored, as VB ignores events a form has no procedure for.
class EventHandlers : public EventSink {
public:
    using Handler = std::function<void(std::span<vb::Variant> args)>;

    EventHandlers& on(QString name, Handler handler);
    void handleEvent(const QString& name, std::span<vb::Variant> args) override;

private:
    std::vector<std::pair<QString, Handler>> m_handlers;
};

} // namespace com
