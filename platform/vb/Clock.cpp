/*
 * Reads the current moment through one replaceable function per thread; Today and Time cut their
 * part out of Now, so an installed clock governs all three.
 */
#include "platform/vb/Clock.h"

#include <utility>

namespace vb {

namespace {

thread_local ClockSource t_clock;

Date wallClock()
{
    // VB's clock ticks in whole seconds: drop the milliseconds rather than round up.
    QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return Date::fromQDateTime(now);
}

} // namespace

void setClock(ClockSource source)
{
    t_clock = std::move(source);
}

Date Now()
{
    return t_clock ? t_clock() : wallClock();
}

Date Today()
{
    return Now().datePart();
}

Date Time()
{
    return Now().timePart();
}

ScopedClock::ScopedClock(ClockSource source) : m_previous(std::exchange(t_clock, std::move(source)))
{
}

ScopedClock::ScopedClock(const Date& fixed) : ScopedClock(ClockSource([fixed] { return fixed; }))
{
}

ScopedClock::~ScopedClock()
{
    // Nested scopes must end innermost first, on the thread that opened them, or the wrong clock
    // comes back.
    t_clock = std::move(m_previous);
}

} // namespace vb
