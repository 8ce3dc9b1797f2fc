#pragma once
#include <functional>

class QObject;
class QSocketNotifier;

namespace listener {

// Turns SIGTERM and SIGINT into a call of `shutDown` from the event loop, so that a request to
// end the program takes the same path as the tray's "Shut Down " (settings saved, ZuduZuru's
// object released, icon removed) instead of ending it on the spot. One instance at a time; the
// signals' previous handling comes back when it is destroyed.
//
// The application quitting by other means (the desktop session ending, which makes the
// application close its windows and leave its event loop) calls `shutDown` too, as the event
// loop ends. `shutDown` must do nothing once the program has already been shut down.
class ShutdownRequests {
public:
    explicit ShutdownRequests(std::function<void()> shutDown);
    ~ShutdownRequests();
    ShutdownRequests(const ShutdownRequests&) = delete;
    ShutdownRequests& operator=(const ShutdownRequests&) = delete;

private:
    std::function<void()> m_shutDown;
    QObject* m_quitting = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace listener
