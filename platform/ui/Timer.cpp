/*
 * Drives a QTimer from two stored settings: either setter calls apply(), which restarts or stops
 * it, and fire() serves both timeouts and direct calls.
 */
#include "platform/ui/Timer.h"

#include "platform/ui/ErrorRouting.h"

namespace ui {

Timer::Timer(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    apply();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    apply();
}

void Timer::apply()
{
    // An interval of 0 must stop the timer, because QTimer would otherwise fire continuously.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void Timer::fire()
{
    guarded(objectName() + QStringLiteral("_Timer"), [this] { emit Tick(); });
}

} // namespace ui
