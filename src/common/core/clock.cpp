/*
 * Clock::current gives the clock passed to install, or a built-in clock reading the system time
 * when none is installed.
 */
#include "common/core/clock.h"

namespace {
const Clock* installedClock = nullptr;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

const Clock& Clock::current()
{
    static const Clock system;
    return installedClock ? *installedClock : system;
}

void Clock::install(const Clock* clock)
{
    installedClock = clock;
}
