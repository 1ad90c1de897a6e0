// The real host: SDL2 windows presented through their window surfaces (no SDL_Renderer, which
// would load OpenGL), input from SDL's event queue, the monotonic clock, sound through an SDL
// audio device opened only while sound plays, and xdg-open for web addresses.
//
// Surface ids are SDL window ids (never 0, never reused within a run).
#pragma once

#include <SDL.h>
#include <stdlib.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "win32/host/host.h"
#include "win32/sdl/audio_player.h"
#include "win32/sdl/display_socket.h"
#include "win32/sdl/ending_signals.h"
#include "win32/sdl/gamepads.h"
#include "win32/sdl/presentation.h"
#include "win32/sdl/url_opener.h"
#include "win32/sdl/wayland_surface.h"

namespace win32::host {

class SdlHost final : public Host {
public:
    // Starts SDL's video and event subsystems; nullptr with the reason in `error` when no
    // display can be opened.
    static std::unique_ptr<SdlHost> Open(std::string& error);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    Time Now() override;
    std::int64_t WallClockSeconds() override;
    std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) override;
    void Block(Time duration) override;
    SIZE ScreenSize() override;
    POINT CursorPosition() override;
    SurfaceId CreateSurface(const SurfaceSpec& setup) override;
    void DestroySurface(SurfaceId id) override;
    void ShowSurface(SurfaceId id, bool visible) override;
    void MoveSurface(SurfaceId id, int clientX, int clientY) override;
    void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) override;
    void SetSurfaceIcon(SurfaceId id, int width, int height,
                        std::span<const std::uint32_t> pixels) override;
    void SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) override;
    void RaiseSurface(SurfaceId id) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    void PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;
    // Tests: the display connection the host sleeps on, in place of its window's.
    void UseDisplaySocketForTesting(sdl::DisplaySocket socket) { display_ = socket; }
    // Tests: a stand-in sound device, before the first sound.
    void UseAudioOutput(std::unique_ptr<sdl::AudioOutput> output) {
        audio_.UseOutput(std::move(output));
    }
    // Tests: a shorter wait before the idle device closes, before the first sound.
    void UseAudioIdleClose(Time idleClose) { audio_.UseIdleClose(idleClose); }

private:
    struct WindowDestroy {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct Window {
        std::unique_ptr<SDL_Window, WindowDestroy> sdl;
        bool decorated = true;
        // The client as the layer knows it; the display shows it at `fit`.
        int clientWidth = 1;
        int clientHeight = 1;
        sdl::Fit fit;
        // Display pixels per unit of the window's size and its events (an output's scale).
        int pixelsPerPoint = 1;
        // The window surface is new (created, resized, re-made by SDL): copy all, not a part.
        bool needsWhole = true;
        const SDL_Surface* lastTarget = nullptr;
        // A frame that did not reach the display: failures in a row, and when the layer is
        // asked for the whole picture again (an Exposed event).
        int presentFailures = 0;
        std::optional<Time> retryAt;
        // Wayland: the pixels in shared memory of our own (else SDL's window surface). Goes
        // before the SDL window.
        std::unique_ptr<sdl::WaylandSurface> wayland;
        // The pointer's place was asked of the display as the window showed, and no motion
        // over the window has come since: SDL gives a button then the place of the last motion
        // it saw, which may be none or another window's.
        bool pointerAsked = false;
    };

    // How soon a frame that did not reach the display is tried again, and how long the
    // program plays on blind when none does: then nobody can see it, and it ends.
    static constexpr Time kPresentRetry = 50 * kMillisecond;
    static constexpr Time kBlindGivesUp = 5000 * kMillisecond;

    SdlHost() = default;
    Window* Find(SurfaceId id);
    // A window the display would not make: 0, or the program's end for the first window.
    SurfaceId WindowNotMade(const char* call);
    // A frame `call` kept from the display: shown again whole, soon.
    void FrameNotShown(Window& window, const char* call);
    // A window whose frame is due again (taken), and when the next one is.
    std::optional<SurfaceId> RetryDue(Time now);
    std::optional<Time> NextRetry() const;
    std::optional<InputEvent> Translate(const SDL_Event& event);
    std::optional<InputEvent> TranslateWindowEvent(const SDL_WindowEvent& event);
    // A game controller's event as keys (the first; the rest wait in padKeys_).
    std::optional<InputEvent> TranslatePad(const SDL_Event& event);
    // The presentation scale, chosen at its first use (the layer asks the screen's size before
    // it makes a window).
    int Scale();
    // Where the layer's screen has the client of `window` placed at `left`, `top` in display
    // pixels: where its picture starts, divided by the scale.
    POINT ClientOrigin(const Window& window, int left, int top);
    // A point in a window's display pixels as a point on the layer's screen: the client's
    // origin plus the point's place in the client as shown.
    POINT ToScreen(Uint32 windowId, int x, int y);
    // A point on the display as a point on the layer's screen.
    POINT DisplayToScreen(POINT display);
    // Learns where the pointer is from the display itself (a window has just appeared).
    void AskPointer(SDL_Window* window);
    // One event from SDL's queue (taken or only looked at); false when there is none or the
    // queue failed. A queue that keeps failing ends the program with one line.
    bool TakeEvent(SDL_Event* event, SDL_eventaction action);
    // Waits with no window to wake SDL's queue (SDL would poll every millisecond).
    void WaitWithoutWindows(std::optional<Time> until);
    // Reads what the display has sent into SDL's queue, unless nothing can be waiting (the X11
    // connection known, drained, and nothing new on its socket).
    void ReadDisplay(Time now);
    // A request of ours may have made Xlib read events (a reply brings them along) that the
    // socket no longer shows: the next wait reads the display first.
    void DisplayTalkedTo() { displayDrained_ = false; }

    // Mesa's software renderer (where a window surface is a GL texture and there is no GPU)
    // starts a thread per core to draw one texture a frame; on the calling thread it draws
    // the same. Unless the person chose, that holds until the first window has its surface, so
    // that programs started later (a web browser) keep Mesa's default.
    struct SingleThreadedSoftwareGl {
        SingleThreadedSoftwareGl() { setenv("LP_NUM_THREADS", "0", 0); }
        ~SingleThreadedSoftwareGl() { unsetenv("LP_NUM_THREADS"); }
    };
    std::optional<SingleThreadedSoftwareGl> mesaThreads_;

    // SDL itself goes last, after the windows and the audio device (members end in reverse).
    struct Library {
        ~Library() { SDL_Quit(); }
    };
    Library library_;
    // Taken over once SDL is up (SDL's own would end the program only through its queue);
    // given back before SDL goes.
    std::optional<sdl::EndingSignals> endingSignals_;
    bool quitHanded_ = false;                // the quit request for an ending signal
    std::optional<Time> queueFailingSince_;  // SDL's queue has failed on every try since
    std::optional<Time> blindSince_;         // no frame of any window has been shown since
    sdl::Gamepads gamepads_;
    // Keys a pad gave beyond the first of one event (a stick from left straight to right).
    std::deque<InputEvent> padKeys_;
    // After an input device came or went, SDL is let look for pads until then.
    std::optional<Time> lookForPadsUntil_;
    std::map<SurfaceId, Window> windows_;
    bool anyWindowMade_ = false;  // the first is the main window: without it nothing can play
    // Where the last mouse event over one of our windows put the pointer, in screen pixels.
    // SDL's global query is a display round trip and, on X11 servers without raw input events
    // (Xvfb), keeps answering the first position it saw; it serves once, before any event.
    std::optional<POINT> pointer_;
    // The window group every window joins: the first window made (the program's main one).
    SurfaceId groupLeader_ = 0;
    std::optional<int> scale_;
    std::set<SDL_Scancode> keysHeld_;            // down and not yet up
    std::optional<sdl::DisplaySocket> display_;  // X11 only: the host then sleeps on its socket
    bool displayDrained_ = false;                // every event the display sent is in SDL's queue
    std::optional<Time> displayReadAt_;
    sdl::AudioPlayer audio_;
    sdl::UrlOpener urls_;
};

// Installs the program's real host; main() calls it before WinMain. On failure (no display)
// it says why on one line (win32/report.h) and exits with code 1.
void InstallDefault();

// The real host shows every window `factor` times its size on the display (1 to 4), pixels
// kept crisp; the layer sees no difference. Out of range (0): chosen by the host, from
// KORVEL_SCALE or else the desktop's scale. main() sets it (--scale) before InstallDefault.
void SetPresentationScale(int factor);

// The SDL host, or the end of the program with one line saying why no display could be opened
// and what to do.
std::unique_ptr<SdlHost> OpenSdlHostOrEnd();

}  // namespace win32::host
