#include "platform/ado/SessionPool.h"

#include "platform/ado/Session.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <vector>

namespace ado {

namespace {

// Sessions kept at most, per target and in all: enough for the connections a thread's work
// opens one after another and side by side, few enough that idle logins do not pile up.
constexpr size_t keptPerTarget = 4;
constexpr size_t keptInAll = 16;

// Set once the thread's pool is gone (the thread ends, or the process exits): a connection
// closed after that, as one held by a static object is at exit, closes its session itself and
// never reaches the pool again. Plain data, so that it outlives the pool.
thread_local bool poolGone = false;

struct Pool {
    std::vector<std::unique_ptr<Session>> idle; // oldest first
    ~Pool()
    {
        poolGone = true;
        // Closed outside the list, so that a session's closing never meets the list half gone.
        std::vector<std::unique_ptr<Session>> closing;
        closing.swap(idle);
    }
};

Pool& pool()
{
    thread_local Pool kept;
    return kept;
}

// The main thread's sessions close with the application, while the database drivers are still
// there, rather than at the very end of the process.
void closeWithTheApplication()
{
    static bool registered = false;
    if (registered || !QCoreApplication::instance()
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    registered = true;
    qAddPostRoutine([] {
        SessionPool::clear();
        registered = false;
    });
}

} // namespace

namespace SessionPool {

std::unique_ptr<Session> take(const ConnectionTarget& target)
{
    if (poolGone)
        return nullptr;
    auto& idle = pool().idle;
    // The most recently used first: its pages and statements are the warmest.
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
        if (!((*it)->target() == target))
            continue;
        std::unique_ptr<Session> session = std::move(*it);
        idle.erase(std::next(it).base());
        if (session->readyForReuse())
            return session;
        // Its database went away meanwhile (the file was replaced): closed, and the next one
        // is tried.
        return take(target);
    }
    return nullptr;
}

void give(std::unique_ptr<Session> session)
{
    if (!session || !session->reusable() || poolGone)
        return;
    if (!session->resetForReuse())
        return;
    closeWithTheApplication();
    auto& idle = pool().idle;
    const auto sameTarget = [&](const std::unique_ptr<Session>& kept) { return kept->target() == session->target(); };
    if (static_cast<size_t>(std::count_if(idle.begin(), idle.end(), sameTarget)) >= keptPerTarget)
        idle.erase(std::find_if(idle.begin(), idle.end(), sameTarget));
    if (idle.size() >= keptInAll)
        idle.erase(idle.begin());
    idle.push_back(std::move(session));
}

void clear()
{
    if (poolGone)
        return;
    // Closed outside the list, so that a session's closing never meets the list half changed.
    std::vector<std::unique_ptr<Session>> closing;
    closing.swap(pool().idle);
}

size_t size()
{
    if (poolGone)
        return 0;
    return pool().idle.size();
}

} // namespace SessionPool

} // namespace ado
