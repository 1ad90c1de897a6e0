// The program's clock. time() is defined here so that the program (which seeds its random
// source with it) reads the host's wall clock: the real one on a desktop, a fixed second in
// tests. Without a host it is the system's real-time clock.
#include <ctime>

#include "win32/host/host.h"

extern "C" std::time_t time(std::time_t* out) noexcept {
    std::time_t now = 0;
    if (win32::host::Installed()) {
        now = static_cast<std::time_t>(win32::host::Current().WallClockSeconds());
    } else {
        timespec real{};
        clock_gettime(CLOCK_REALTIME, &real);
        now = real.tv_sec;
    }
    if (out) {
        *out = now;
    }
    return now;
}
