// The real clocks: CLOCK_MONOTONIC for every wait and timer, CLOCK_REALTIME for the wall clock.
#pragma once

#include <cstdint>

#include "win32/host/host.h"

namespace win32::host::sdl {

Time MonotonicNow();
// Seconds since 1970-01-01 UTC. Not time(): the layer answers the program's time() itself.
std::int64_t RealtimeSeconds();
// Sleeps until `deadline` on the monotonic clock, through signals; returns at once if it passed.
void SleepUntil(Time deadline);
// The timeout to hand a millisecond wait so that it ends no earlier than `deadline`: the time
// left rounded up to whole milliseconds, 0 when the deadline has passed, at most INT_MAX.
int MillisecondsUntil(Time now, Time deadline);

}  // namespace win32::host::sdl
