// The wraps of the SDL host's calls that make and show its windows.
#include <SDL.h>

#include "tests/support/failing_calls.h"

using failing_calls::Call;
using failing_calls::NextFails;

extern "C" {

// Stands between the SDL host and SDL: each wrap asks NextFails first, and on a planned failure
// sets SDL's error text and returns that function's failure value without reaching SDL. Otherwise
// the arguments go on unchanged. Window updates that are let through are also recorded in
// UpdatedRects, where a test can compare what was redrawn.
SDL_Window* __real_SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
SDL_Window* __wrap_SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    if (NextFails(Call::SdlCreateWindow)) {
        SDL_OutOfMemory();
        return nullptr;
    }
    return __real_SDL_CreateWindow(title, x, y, w, h, flags);
}

SDL_Surface* __real_SDL_GetWindowSurface(SDL_Window* window);
SDL_Surface* __wrap_SDL_GetWindowSurface(SDL_Window* window) {
    if (NextFails(Call::SdlGetWindowSurface)) {
        SDL_OutOfMemory();
        return nullptr;
    }
    return __real_SDL_GetWindowSurface(window);
}

int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);
int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    if (NextFails(Call::SdlUpdateWindowSurfaceRects)) {
        // SDL_SetError always returns -1, so one statement sets the message and gives the failure
        // result. A refused update is not recorded.
        return SDL_SetError("the display refused the image");
    }
    // Copies the rectangles, since the caller's array need not outlive the call. A count of 0
    // still records an empty list, so the outer size is the number of updates let through.
    std::vector<failing_calls::Rect> update;
    for (int i = 0; i < count; ++i) {
        update.push_back({rects[i].x, rects[i].y, rects[i].w, rects[i].h});
    }
    // Recorded before SDL is called, whatever result SDL then gives.
    failing_calls::UpdatedRects().push_back(update);
    return __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
}

int __real_SDL_ConvertPixels(int width, int height, Uint32 fromFormat, const void* from,
                             int fromPitch, Uint32 toFormat, void* to, int toPitch);
int __wrap_SDL_ConvertPixels(int width, int height, Uint32 fromFormat, const void* from,
                             int fromPitch, Uint32 toFormat, void* to, int toPitch) {
    if (NextFails(Call::SdlConvertPixels)) {
        // SDL_OutOfMemory also returns -1; the destination pixels are left as they were.
        return SDL_OutOfMemory();
    }
    return __real_SDL_ConvertPixels(width, height, fromFormat, from, fromPitch, toFormat, to,
                                    toPitch);
}

Uint32 __real_SDL_GetWindowID(SDL_Window* window);
Uint32 __wrap_SDL_GetWindowID(SDL_Window* window) {
    if (NextFails(Call::SdlGetWindowID)) {
        SDL_SetError("Invalid window");
        // Zero is SDL's failure value here, as no window has that ID.
        return 0;
    }
    return __real_SDL_GetWindowID(window);
}

const char* __real_SDL_GetCurrentVideoDriver();
const char* __wrap_SDL_GetCurrentVideoDriver() {
    if (NextFails(Call::SdlGetCurrentVideoDriver)) {
        SDL_SetError("Video subsystem has not been initialized");
        return nullptr;
    }
    return __real_SDL_GetCurrentVideoDriver();
}

int __real_SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                          Uint32 maxType);
int __wrap_SDL_PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                          Uint32 maxType) {
    if (NextFails(Call::SdlPeepEvents)) {
        // Negative means an error, while 0 would only say that no events matched.
        return SDL_SetError("the event queue is broken");
    }
    return __real_SDL_PeepEvents(events, count, action, minType, maxType);
}

}  // extern "C"
