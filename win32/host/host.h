// The seam between the Win32 layer and the machine it runs on. Three hosts implement it: the SDL
// host (a real desktop: windows, input, audio, clock), the web host (the browser page: a canvas,
// its events, Web Audio) and the headless host (tests: a virtual clock, scripted input,
// in-memory screens, logs of sounds and opened addresses).
//
// Everything here runs on the program's one thread. The Win32 layer owns the window pixels; the
// host only shows them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/host/pcm_sound.h"
#include "win32/host/surface.h"
#include "win32/host/time.h"
#include "win32/win32.h"

namespace win32::host {

// A top-level window as the host knows it; 0 is never a valid id.
using SurfaceId = std::uint32_t;

// One image of a window icon: width x height RGBA (0xAARRGGBB, straight alpha).
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct SurfaceSpec {
    std::string titleUtf8;
    // The client area in screen pixels: the host shows exactly this many pixels at this place;
    // window-manager decoration, if any, goes around it.
    int clientX = 0;
    int clientY = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool decorated = true;  // title bar and close box (false for popups without WS_CAPTION)
    // What the window manager may offer on a decorated window, from its style: the close box
    // (WS_SYSMENU), minimise (WS_MINIMIZEBOX), maximise (WS_MAXIMIZEBOX), resizing
    // (WS_THICKFRAME).
    bool closeBox = true;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool sizable = false;
    // The owner's surface (0: none): an owned window stays above its owner, as a dialog of it.
    SurfaceId owner = 0;
};

struct InputEvent {
    enum class Kind {
        MouseMove,     // screen x, y
        MouseDown,     // left button, screen x, y
        MouseUp,       // left button, screen x, y
        KeyDown,       // virtualKey; repeat true for auto-repeat
        KeyUp,         // virtualKey
        CloseRequest,  // the close box of `surface` (or Alt+F4)
        Exposed,       // `surface` needs showing again (host lost its pixels)
        Moved,         // `surface`'s client area now lies at screen x, y
        FocusGained,   // `surface` became the active window
        QuitRequest,   // the session or a signal (SIGINT, SIGTERM) asks the program to end
    };
    Kind kind = Kind::MouseMove;
    SurfaceId surface = 0;  // the surface the event concerns (0: none, e.g. a mouse over desktop)
    int x = 0;
    int y = 0;
    unsigned virtualKey = 0;
    bool repeat = false;
};

// One PlaySoundA call as it reaches the host.
struct SoundRequest {
    enum class Mode { Async, Loop, Sync, Stop };
    Mode mode = Mode::Stop;
    PcmSound sound;      // nothing for Stop
    Time length = 0;     // the sound's playing time, from its header
    int resourceId = 0;  // for logs; 0 when not a numbered resource
    DWORD flags = 0;     // the flags as the program passed them, for logs
};

class Host {
public:
    virtual ~Host() = default;

    // Clocks
    virtual Time Now() = 0;
    virtual std::int64_t WallClockSeconds() = 0;  // seconds since 1970-01-01 UTC

    // Waits until an input event is available or `deadline` (if any) has passed. Returns the
    // event, or nullopt when the deadline came first. With no deadline it waits for input only.
    virtual std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) = 0;
    // Blocks the thread for `duration` without handing out input (a synchronous sound).
    virtual void Block(Time duration) = 0;

    // Screen and cursor
    virtual SIZE ScreenSize() = 0;
    virtual POINT CursorPosition() = 0;  // screen pixels
    // Whether a captioned window is made no larger than the screen allows, as the platform
    // makes it; a host that scales its whole desktop to fit the window (the page) says no.
    virtual bool ScreenLimitsWindows() { return true; }

    // Top-level surfaces. CreateSurface answers 0 when the display cannot make one (the
    // window's CreateWindowExA then fails); a host may end the program instead where nothing
    // could be shown at all (its first window).
    virtual SurfaceId CreateSurface(const SurfaceSpec& setup) = 0;
    virtual void DestroySurface(SurfaceId id) = 0;
    virtual void ShowSurface(SurfaceId id, bool visible) = 0;
    virtual void MoveSurface(SurfaceId id, int clientX, int clientY) = 0;
    virtual void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) = 0;
    // `pixels` is width x height RGBA (0xAARRGGBB, straight alpha), for the window icon.
    virtual void SetSurfaceIcon(SurfaceId id, int width, int height,
                                std::span<const std::uint32_t> pixels) = 0;
    // Every image of the window icon, so that a dock or task bar picks the size it shows. A
    // host that keeps one image takes the one nearest 48x48.
    virtual void SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) {
        const IconPicture* nearest = nullptr;
        for (const IconPicture& image : images) {
            if (!nearest || std::abs(image.width - 48) < std::abs(nearest->width - 48)) {
                nearest = &image;
            }
        }
        if (nearest) {
            SetSurfaceIcon(id, nearest->width, nearest->height, nearest->pixels);
        }
    }
    virtual void RaiseSurface(SurfaceId id) = 0;
    // The surface's enabled push buttons (`count` rectangles, surface pixels), whenever they
    // change: a host for fingers may aim a tap that lands near one at it. Others need not know.
    // (Not a span: in the browser build a call with a span's type would look like a call of the
    // waits to the build's check of which calls can wait.)
    virtual void SetSurfaceButtons(SurfaceId /*id*/, const RECT* /*buttons*/,
                                   std::size_t /*count*/) {}
    // Shows the changed part of a surface's pixels; `changed` is in surface coordinates, not
    // empty and inside the surface (the layer clips it).
    virtual void Present(SurfaceId id, const Surface& pixels, const RECT& changed) = 0;
    // Shows several changed parts at once (a host may take them in one trip to the display).
    virtual void PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) {
        for (const RECT& part : parts) {
            Present(id, pixels, part);
        }
    }

    // Sound: every request replaces whatever plays. Returns false when the sound cannot be
    // played (no device, undecodable data); a Sync request then returns at once.
    virtual bool PlaySound(const SoundRequest& request) = 0;

    // Hands a web address to the desktop's opener; never waits for it.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// The host in force. The program's main() installs its host (sdl/, web/); tests install a
// headless one.
Host& Current();
bool Installed();
void Install(std::unique_ptr<Host> host);
// Removes the host (tests, between cases).
void Uninstall();

}  // namespace win32::host
