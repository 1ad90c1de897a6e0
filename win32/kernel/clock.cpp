// The program's clocks: the tick count, sleeping, and time().
//
// time() is defined here so that the program (which seeds its random source with it) reads the
// host's wall clock: the real one on a desktop, a fixed second in tests. Without a host it is the
// system's real-time clock. The layer takes all its time through HostNow() below, so this file is
// always linked, even where a sanitizer runtime offers a time() of its own first.
#include "win32/kernel/clock.h"

#include <ctime>

#include "win32/host/host.h"

namespace win32 {
namespace {

thread_local int systemCalendarScopes = 0;

}  // namespace

host::Time HostNow() {
    return host::Installed() ? host::Current().Now() : 0;
}

SystemCalendarScope::SystemCalendarScope() {
    ++systemCalendarScopes;
}

SystemCalendarScope::~SystemCalendarScope() {
    --systemCalendarScopes;
}

}  // namespace win32

// glibc declares time() as not throwing; musl (the browser build's C library) declares it plainly.
#if defined(__GLIBC__)
#define KORVEL_TIME_NOEXCEPT noexcept
#else
#define KORVEL_TIME_NOEXCEPT
#endif

extern "C" std::time_t time(std::time_t* out) KORVEL_TIME_NOEXCEPT {
    std::time_t now = 0;
    if (win32::host::Installed() && win32::systemCalendarScopes == 0) {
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

void WINAPI Sleep(DWORD milliseconds) {
    if (win32::host::Installed()) {
        win32::host::Current().Block(static_cast<win32::host::Time>(milliseconds) *
                                     win32::host::kMillisecond);
    }
}

DWORD WINAPI GetTickCount() {
    return static_cast<DWORD>(win32::HostNow() / win32::host::kMillisecond);
}
