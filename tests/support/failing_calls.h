// A test double for the external calls the layer and the hosts make: the test binaries are
// linked with -Wl,--wrap for each (tests/CMakeLists.txt), so that a test can make one of them
// fail, as the machine would (out of memory, no such converter, EAGAIN), and count its uses.
// Unless a test asks, every call goes through to the real one.
#pragma once

#include <vector>

namespace failing_calls {

enum class Call {
    IconvOpen,
    Iconv,
    FcInitLoadConfigAndFonts,
    FtOpenFace,
    FtLoadGlyph,
    FtRenderGlyph,
    PosixSpawnp,
    // Only in binaries that link the SDL host (failing_sdl_calls.cpp).
    SdlCreateWindow,
    SdlGetWindowSurface,
    SdlUpdateWindowSurfaceRects,
    SdlConvertPixels,
    SdlGetWindowID,
    SdlGetCurrentVideoDriver,
    SdlPeepEvents,
    kCount,
};

// After `first` more uses that go through, the next `times` uses of `call` fail.
void Fail(Call call, int times = 1, int first = 0);
// Every call goes through again; the counts start from zero.
void Reset();
// How many times `call` was used since the last Reset().
int Uses(Call call);

// For the wraps: counts a use and says whether it is to fail.
bool NextFails(Call call);

// The rectangles of each SDL_UpdateWindowSurfaceRects call that went through (x, y, w, h).
struct Rect {
    int x, y, w, h;
};
std::vector<std::vector<Rect>>& UpdatedRects();

}  // namespace failing_calls
