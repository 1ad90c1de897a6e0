/*
 * Reads the kernel's clocks as Time values in nanoseconds and turns deadlines into sleeps or
 * millisecond timeouts. Deadlines for SleepUntil must be on MonotonicNow's scale, since both use
 * CLOCK_MONOTONIC.
 */
#include "win32/sdl/clock.h"

#include <cerrno>
#include <climits>
#include <ctime>

namespace win32::host::sdl {
namespace {

constexpr Time kSecond = 1'000'000'000;

Time Read(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<Time>(now.tv_sec) * kSecond + now.tv_nsec;
}

}  // namespace

Time MonotonicNow() {
    return Read(CLOCK_MONOTONIC);
}

std::int64_t RealtimeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

void SleepUntil(Time deadline) {
    if (deadline <= 0) {
        return;
    }
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / kSecond);
    // The remainder stays below one second, as clock_nanosleep requires: 2'500'000'000 becomes 2 s
    // and 500'000'000 ns.
    until.tv_nsec = static_cast<long>(deadline % kSecond);
    // An absolute deadline: a signal in between does not stretch the sleep.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

int MillisecondsUntil(Time now, Time deadline) {
    if (deadline <= now) {
        return 0;
    }
    const Time left = deadline - now;
    // Rounding down would turn the last fraction of a millisecond into a timeout of 0, and a
    // waiting loop would spin until the deadline.
    const Time milliseconds = left / kMillisecond + (left % kMillisecond != 0 ? 1 : 0);
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

}  // namespace win32::host::sdl
