/*
 * Carries a signal out of its handler through a pipe: the handler writes a byte, and the notifier
 * wakes in the event loop, empties the pipe and runs the callback. The pipe and the saved signal
 * actions are shared by the whole file, so a second live instance would overwrite them.
 */
#include "listener/shell/ShutdownRequests.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace listener {

namespace {

// The handler only writes one byte; everything else runs in the event loop.
int wakeFds[2] = {-1, -1};
struct sigaction previousTerm { };
struct sigaction previousInt { };

extern "C" void onShutdownSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(wakeFds[1], &byte, 1);
    (void)written;
}

} // namespace

ShutdownRequests::ShutdownRequests(std::function<void()> shutDown) : m_shutDown(std::move(shutDown))
{
    // The event loop is over when this arrives, so the shut-down runs here and now.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        m_quitting = new QObject;
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_quitting, [this] {
            if (m_shutDown)
                m_shutDown();
        });
    }
    // Non-blocking, so the handler cannot stall on a full pipe and the read loop ends on an empty
    // one. If this fails, only aboutToQuit runs the callback.
    if (::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
        char bytes[16];
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) { }
        if (m_shutDown)
            m_shutDown();
    });
    struct sigaction action { };
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
}

ShutdownRequests::~ShutdownRequests()
{
    delete m_quitting;
    if (!m_notifier)
        return;
    // The old actions return before the pipe closes, so this handler never writes to a closed
    // descriptor.
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    delete m_notifier;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

} // namespace listener
