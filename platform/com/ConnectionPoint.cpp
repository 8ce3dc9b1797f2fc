#include "platform/com/ConnectionPoint.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>

namespace com {

namespace {

// A context object for queued calls into the current thread. It is deleted on its own thread:
// directly when the last holder is there, otherwise by that thread's event loop.
std::shared_ptr<QObject> makeThreadContext()
{
    return std::shared_ptr<QObject>(new QObject, [](QObject* context) {
        if (context->thread() == QThread::currentThread())
            delete context;
        else
            context->deleteLater();
    });
}

} // namespace

ConnectionPoint::ConnectionPoint() = default;
ConnectionPoint::~ConnectionPoint() = default;

ConnectionPoint::Cookie ConnectionPoint::connect(std::shared_ptr<EventSink> sink)
{
    std::lock_guard lock(m_mutex);
    const Cookie cookie = m_nextCookie++;
    m_connections.push_back(Connection{cookie, std::move(sink), makeThreadContext()});
    return cookie;
}

void ConnectionPoint::disconnect(Cookie cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_connections, [cookie](const Connection& c) { return c.cookie == cookie; });
}

bool ConnectionPoint::hasSinks() const
{
    std::lock_guard lock(m_mutex);
    return !m_connections.empty();
}

void ConnectionPoint::raise(const QString& name, std::span<vb::Variant> args)
{
    // A sink may connect or disconnect while it handles the event; it works on a copy.
    std::vector<Connection> connections;
    {
        std::lock_guard lock(m_mutex);
        connections = m_connections;
    }
    for (const Connection& connection : connections) {
        EventSink& sink = *connection.sink;
        QObject* context = connection.threadContext.get();
        if (context->thread() == QThread::currentThread()) {
            sink.handleEvent(name, args);
            continue;
        }
        // No exception may cross the sink thread's event loop: it is carried back here.
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            context,
            [&] {
                try {
                    sink.handleEvent(name, args);
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace com
