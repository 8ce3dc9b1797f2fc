/*
 * Turns the kernel's inotify events for one folder into a single Qt signal. The constructor sets
 * up the watch and a notifier on its descriptor, and the notifier runs readEvents. When either
 * inotify call fails, m_fd is -1 and no notifier exists.
 */
#include "standins/zuduzuru/InboxWatch.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace zuduzuru {

InboxWatch::InboxWatch(const QString& folder, QObject* parent) : QObject(parent)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    const QByteArray path = folder.toLocal8Bit();
    if (::inotify_add_watch(m_fd, path.constData(),
                            IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR)
        < 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InboxWatch::readEvents);
}

InboxWatch::~InboxWatch()
{
    // The notifier goes first, so it never waits on a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void InboxWatch::readEvents()
{
    // Every event asked for means "look again"; the names themselves are read from the folder.
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    // Reads until the non-blocking descriptor has no more, so a burst of events ends in one
    // signal.
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            any = true;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    if (any)
        emit arrived();
}

} // namespace zuduzuru
