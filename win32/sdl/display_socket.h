// The X11 or Wayland connection behind SDL's windows, so that the host can sleep on its socket
// itself.
//
// SDL's own wait reads the display before it sleeps and again when it wakes: a dozen system
// calls and a few hundred cold cache lines on every timer tick, where a bare poll() suffices
// once nothing can be waiting in Xlib's queue. Its wait on Wayland counts in whole
// milliseconds, and a signal does not end it.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "win32/host/host.h"

namespace win32::host::sdl {

// When the X server goes away, Xlib's default answer is exit(), whose handlers then close our
// windows over the dead connection, and SDL waits there for ever at full speed. This makes the
// program say so and end at once instead (X11 only; nothing under other drivers).
void EndAtOnceWhenTheDisplayIsLost();

class DisplaySocket {
public:
    // The connection `window` is shown through; nullopt under any other video driver.
    static std::optional<DisplaySocket> Of(SDL_Window* window);

    enum class Wake { Readable, Timeout, Interrupted };
    // Sleeps until the socket has data or the monotonic clock reaches `deadline` (none: no
    // limit), to the nanosecond: a 200 ms timer does not drift by SDL's whole milliseconds.
    // `alsoFd` (when not -1) wakes it too.
    Wake WaitReadable(std::optional<Time> deadline, int alsoFd = -1) const;
    bool Readable() const;
    // Events Xlib has already taken from the socket that SDL has not read yet.
    bool XlibHoldsEvents() const;
    // A held key's repeats are made by the client (Wayland), not sent by the display (X11).
    bool RepeatsKeysItself() const { return kind_ == Kind::Wayland; }
    // SDL turns a lost Wayland connection into a quit request, as if the person had asked to
    // end: the reason the connection is gone (the compositor hung up, or the client library's
    // error), or nullopt while it holds. X11's loss ends the program before it gets here.
    std::optional<std::string> Lost() const;

    // Tests: a Wayland connection on `fd` with no client library behind it.
    static DisplaySocket WaylandOnForTesting(int fd) { return {Kind::Wayland, nullptr, fd}; }

private:
    enum class Kind { X11, Wayland };
    DisplaySocket(Kind kind, void* display, int fd) : kind_(kind), display_(display), fd_(fd) {}
    Kind kind_;
    void* display_;  // Display* or wl_display*, kept out of this header
    int fd_;
};

}  // namespace win32::host::sdl
