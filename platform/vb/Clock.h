#pragma once
#include "platform/vb/Date.h"

#include <functional>

namespace vb {

// Where Now, Today and Time read the current moment: the local wall clock unless a test
// puts a clock of its own in place. The setting belongs to the calling thread.
using ClockSource = std::function<Date()>;

// Installs a clock for this thread; an empty function puts the wall clock back.
void setClock(ClockSource source);

// Now: the current date and time, to the whole second.
Date Now();
// VB's Date function: today's date at midnight.
Date Today();
// VB's Time function: the current time on day zero.
Date Time();

// Puts a fixed or scripted clock in place for one scope (tests), restoring the previous one.
class ScopedClock {
public:
    explicit ScopedClock(ClockSource source);
    explicit ScopedClock(const Date& fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    ClockSource m_previous;
};

} // namespace vb
