// The real host: SDL2 windows presented through their window surfaces (no SDL_Renderer, which
// would load OpenGL), input from SDL's event queue, the monotonic clock, sound through an SDL
// audio device opened only while sound plays, and xdg-open for web addresses.
//
// Surface ids are SDL window ids (never 0, never reused within a run).
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "win32/host/host.h"
#include "win32/host/sdl/audio_player.h"
#include "win32/host/sdl/display_socket.h"
#include "win32/host/sdl/url_opener.h"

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
    void RaiseSurface(SurfaceId id) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    void PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;
    // Tests: a stand-in sound device, before the first sound.
    void UseAudioOutput(std::unique_ptr<sdl::AudioOutput> output) {
        audio_.UseOutput(std::move(output));
    }

private:
    struct WindowDestroy {
        void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    };
    struct Window {
        std::unique_ptr<SDL_Window, WindowDestroy> sdl;
        bool decorated = true;
        // The window surface is new (created, resized, re-made by SDL): copy all, not a part.
        bool needsWhole = true;
        const SDL_Surface* lastTarget = nullptr;
    };

    SdlHost() = default;
    Window* Find(SurfaceId id);
    std::optional<InputEvent> Translate(const SDL_Event& event);
    std::optional<InputEvent> TranslateWindowEvent(const SDL_WindowEvent& event);
    // Converts a window-relative point to screen pixels.
    POINT ToScreen(Uint32 windowId, int x, int y);
    // Waits with no window to wake SDL's queue (SDL would poll every millisecond).
    void WaitWithoutWindows(std::optional<Time> until);
    // Reads what the display has sent into SDL's queue, unless nothing can be waiting (the X11
    // connection known, drained, and nothing new on its socket).
    void ReadDisplay(Time now);
    // A request of ours may have made Xlib read events (a reply brings them along) that the
    // socket no longer shows: the next wait reads the display first.
    void DisplayTalkedTo() { displayDrained_ = false; }

    // SDL itself goes last, after the windows and the audio device (members end in reverse).
    struct Library {
        ~Library() { SDL_Quit(); }
    };
    Library library_;
    std::map<SurfaceId, Window> windows_;
    // Where the last mouse event over one of our windows put the pointer, in screen pixels.
    // SDL's global query is a display round trip and, on X11 servers without raw input events
    // (Xvfb), keeps answering the first position it saw; it serves once, before any event.
    std::optional<POINT> pointer_;
    std::optional<sdl::DisplaySocket> display_;  // X11 only: the host then sleeps on its socket
    bool displayDrained_ = false;  // every event the display sent is in SDL's queue
    std::optional<Time> displayReadAt_;
    sdl::AudioPlayer audio_;
    sdl::UrlOpener urls_;
};

}  // namespace win32::host
