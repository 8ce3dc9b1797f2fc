#pragma once
#include "platform/vb/Variant.h"

#include <QString>

#include <span>

namespace com {

// The client side of an object's events (the sink a VB WithEvents variable stands for).
// handleEvent runs on the thread that connected the sink; what it writes to the arguments
// goes back to the object that raised the event (a result variable, a Cancel flag). A
// failure it raises goes back to the raiser too.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void handleEvent(const QString& name, std::span<vb::Variant> args) = 0;
};

} // namespace com
