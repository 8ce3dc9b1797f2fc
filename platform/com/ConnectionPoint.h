#pragma once
#include "platform/com/EventSink.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class QObject;

namespace com {

// The events of one object (IConnectionPoint): clients connect sinks, the object raises named
// events to all of them in the order they were connected.
//
// Each sink is called on the thread that connected it, as COM delivers events into the
// client's apartment. When the raiser is on that thread the sink is called directly; from
// any other thread the call is posted to the sink's thread through a blocking queued Qt call,
// and the raiser waits until the sink has run, so by-reference arguments and failures come
// back as they would on one thread. The sink's thread must therefore run a Qt event loop
// while another thread raises to it (an apartment pumps its messages), and a sink must be
// disconnected before its thread ends.
class ConnectionPoint {
public:
    using Cookie = uint32_t;

    ConnectionPoint();
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    // Advise: connects a sink on the calling thread and answers the cookie that disconnects it.
    Cookie connect(std::shared_ptr<EventSink> sink);
    // Unadvise. An unknown cookie is ignored.
    void disconnect(Cookie cookie);
    bool hasSinks() const;

    // Raises `name` to every sink. A sink that fails ends the raise: the failure is raised
    // here, and later sinks do not hear the event.
    void raise(const QString& name, std::span<vb::Variant> args = {});

private:
    struct Connection {
        Cookie cookie;
        std::shared_ptr<EventSink> sink;
        // Lives on the sink's thread; queued calls to it run there.
        std::shared_ptr<QObject> threadContext;
    };

    mutable std::mutex m_mutex;
    std::vector<Connection> m_connections;
    Cookie m_nextCookie = 1;
};

} // namespace com
