/*
 * Finds the connection under an SDL window and lets the caller sleep on its socket, test it, or
 * ask whether it is gone. Of() takes the display and descriptor from SDL's window information; the
 * other methods use them without reading the socket and never close it, so the object must not
 * outlive SDL's connection. On X11, events may sit in Xlib's queue while the socket is quiet, so
 * XlibHoldsEvents has to be asked before a sleep.
 */
#include "win32/sdl/display_socket.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include <SDL_syswm.h>

#include "win32/report.h"
#include "win32/sdl/clock.h"

namespace win32::host::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
int DisplayLost(Display* /*display*/) {
    EndProgramAtOnce("the connection to the display was lost");
}
#endif

}  // namespace

void EndAtOnceWhenTheDisplayIsLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    // Before SDL's video has started the driver is null and no handler is set, so the call has to
    // come after that.
    if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) {
        return;
    }
    // Looked up rather than linked: Xlib is SDL's to load.
    using Handler = int (*)(Display*);
    using SetHandler = Handler (*)(Handler);
    if (void* set = dlsym(RTLD_DEFAULT, "XSetIOErrorHandler")) {
        reinterpret_cast<SetHandler>(set)(DisplayLost);
    }
#endif
}

std::optional<DisplaySocket> DisplaySocket::Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks the version the caller fills in and fails without it.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return std::nullopt;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
        return DisplaySocket(Kind::X11, info.info.x11.display,
                             ConnectionNumber(info.info.x11.display));
    }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display != nullptr) {
        // Looked up rather than linked, as Xlib: the Wayland client library is SDL's.
        using GetFd = int (*)(wl_display*);
        if (void* getFd = dlsym(RTLD_DEFAULT, "wl_display_get_fd")) {
            const int fd = reinterpret_cast<GetFd>(getFd)(info.info.wl.display);
            if (fd >= 0) {
                return DisplaySocket(Kind::Wayland, info.info.wl.display, fd);
            }
        }
    }
#endif
    return std::nullopt;
}

DisplaySocket::Wake DisplaySocket::WaitReadable(std::optional<Time> deadline, int alsoFd) const {
    pollfd sockets[2] = {{fd_, POLLIN, 0}, {alsoFd, POLLIN, 0}};
    timespec left{};
    if (deadline) {
        // A deadline already past gives 0, so ppoll looks once without sleeping. With
        // 1'250'000'000 ns left, the split is 1 s and 250'000'000 ns.
        const Time rest = std::max<Time>(*deadline - MonotonicNow(), 0);
        left.tv_sec = static_cast<time_t>(rest / 1'000'000'000);
        left.tv_nsec = static_cast<long>(rest % 1'000'000'000);
    }
    // Readable does not say which descriptor woke it, and covers a hang-up or error too, which
    // poll reports unasked. Any failure of ppoll, a caught signal above all, comes back as
    // Interrupted.
    const int ready = ppoll(sockets, alsoFd >= 0 ? 2 : 1, deadline ? &left : nullptr, nullptr);
    if (ready > 0) {
        return Wake::Readable;
    }
    return ready == 0 ? Wake::Timeout : Wake::Interrupted;
}

bool DisplaySocket::Readable() const {
    pollfd socket{fd_, POLLIN, 0};
    return poll(&socket, 1, 0) > 0;
}

std::optional<std::string> DisplaySocket::Lost() const {
    if (kind_ != Kind::Wayland) {
        return std::nullopt;
    }
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    using GetError = int (*)(wl_display*);
    // The library's own error is asked first because it names a reason; a connection without a
    // display goes straight to the socket test.
    if (display_ != nullptr) {
        if (void* getError = dlsym(RTLD_DEFAULT, "wl_display_get_error")) {
            if (const int error =
                    reinterpret_cast<GetError>(getError)(static_cast<wl_display*>(display_));
                error != 0) {
                return std::string("wl_display: ") + std::strerror(error);
            }
        }
    }
#endif
    // With no events requested, poll still reports hang-up, error and a bad descriptor, so unread
    // data alone does not count as a loss.
    pollfd socket{fd_, 0, 0};
    if (poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return std::string("the compositor closed the connection");
    }
    return std::nullopt;
}

bool DisplaySocket::XlibHoldsEvents() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (kind_ == Kind::X11) {
        // QLength only reads the length of Xlib's queue; it does not touch the socket.
        return QLength(static_cast<Display*>(display_)) > 0;
    }
#endif
    // SDL's read of a Wayland display dispatches all it read: nothing stays behind.
    return false;
}

}  // namespace win32::host::sdl
