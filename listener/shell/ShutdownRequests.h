#pragma once
#include <functional>

class QSocketNotifier;

namespace listener {

// Turns SIGTERM and SIGINT into a call of `shutDown` from the event loop, so that a request to
// end the program takes the same path as the tray's "Shut Down " (settings saved, ZuduZuru's
// object released, icon removed) instead of ending it on the spot. One instance at a time; the
// signals' previous handling comes back when it is destroyed.
class ShutdownRequests {
public:
    explicit ShutdownRequests(std::function<void()> shutDown);
    ~ShutdownRequests();
    ShutdownRequests(const ShutdownRequests&) = delete;
    ShutdownRequests& operator=(const ShutdownRequests&) = delete;

private:
    std::function<void()> m_shutDown;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace listener
