// A Wayland window's pixels in shared memory (wl_shm), attached to SDL's own wl_surface: the
// Wayland counterpart of X11's shared-memory image. SDL 2.26 has no window surface there but
// through OpenGL, which costs a hundred megabytes of Mesa and a full redraw per frame.
#pragma once

#include <SDL.h>

#include <memory>
#include <span>

namespace win32::host::sdl {

class WaylandSurface {
public:
    // For a window of SDL's Wayland driver whose compositor offers wl_shm; nullptr otherwise
    // (the caller then uses SDL's window surface).
    static std::unique_ptr<WaylandSurface> Of(SDL_Window* window);
    ~WaylandSurface();
    WaylandSurface(const WaylandSurface&) = delete;
    WaylandSurface& operator=(const WaylandSurface&) = delete;

    // The frame to draw into, the window's size in pixels (XRGB8888); a new, black one when
    // that size changed. nullptr when no memory could be had.
    SDL_Surface* Frame();
    // Shows the frame, telling the compositor which parts changed (frame pixels). Only while
    // the window is shown: a buffer before the compositor's first word to a window is an error.
    void Show(std::span<const SDL_Rect> changed);

    struct State;  // the connection's objects, the buffers, the frame

private:
    explicit WaylandSurface(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace win32::host::sdl
