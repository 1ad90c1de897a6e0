// The SDL host's start-up, clock, input and sound; the windows are in sdl_windows.cpp.
#include "win32/host/sdl/sdl_host.h"

#include <algorithm>
#include <string>

#include "win32/host/sdl/clock.h"
#include "win32/host/sdl/key_map.h"

namespace win32::host {
namespace {

// Without a window SDL cannot block on the display connection; the host then sleeps in steps
// this long, so that a quit request (a signal) is still seen.
constexpr Time kWindowlessStep = 250 * kMillisecond;

// Even with nothing on its socket the display is read this often: SDL turns a quit signal that
// came between two waits into an event only when it reads.
constexpr Time kDisplayRecheck = 1000 * kMillisecond;

void SetHints() {
    // The window surface must stay a plain shared-memory image: SDL would otherwise back it
    // with a renderer, which loads OpenGL (tens of megabytes, dozens of threads, a flicker).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the last window is the program's business (it gets a close request).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A windowed game: leave the compositor and the screen saver alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Korvel");
}

// With no display SDL settles for a driver that shows nothing (a window nobody could see),
// unless that driver was asked for by name (SDL_VIDEODRIVER, as the tests do).
bool FellBackToNoDisplay() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && *asked != '\0') return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 ||
           SDL_strcmp(driver, "dummy") == 0;
}

std::string NoDisplayReason() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string reason = "no X11 or Wayland display could be opened (DISPLAY=";
    reason += x11 != nullptr ? x11 : "unset";
    reason += ", WAYLAND_DISPLAY=";
    reason += wayland != nullptr ? wayland : "unset";
    reason += ")";
    return reason;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(std::string& error) {
    SetHints();
    std::unique_ptr<SdlHost> host(new SdlHost());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (FellBackToNoDisplay()) {
        error = NoDisplayReason();
        return nullptr;
    }
    sdl::EndAtOnceWhenTheDisplayIsLost();
    // Text input is not used: keys arrive as key events only.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
    return host;
}

// The windows go first: the sound's worker may still be closing the device, and the window
// must not stay up for that.
SdlHost::~SdlHost() { windows_.clear(); }

Time SdlHost::Now() { return sdl::MonotonicNow(); }

std::int64_t SdlHost::WallClockSeconds() { return sdl::RealtimeSeconds(); }

void SdlHost::Block(Time duration) {
    if (duration > 0) sdl::SleepUntil(Now() + duration);
}

std::optional<InputEvent> SdlHost::WaitForInput(std::optional<Time> deadline) {
    if (urls_.HasRunning()) urls_.Reap();
    SDL_Event event;
    for (;;) {
        const Time now = Now();
        if (deadline && now >= *deadline) {
            // Input that is already there still comes first; then the deadline is reported.
            ReadDisplay(now);
            while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                if (std::optional<InputEvent> input = Translate(event)) return input;
            }
            return std::nullopt;
        }
        const std::optional<Time> wakeAt = deadline;
        if (windows_.empty()) {
            WaitWithoutWindows(wakeAt);
            continue;
        }
        if (!display_) {
            // SDL may wake early (its millisecond clock, an event that maps to nothing): go
            // round.
            const int timeout = wakeAt ? sdl::MillisecondsUntil(now, *wakeAt) : -1;
            if (SDL_WaitEventTimeout(&event, timeout) != 0) {
                if (std::optional<InputEvent> input = Translate(event)) return input;
            }
            continue;
        }
        ReadDisplay(now);
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (std::optional<InputEvent> input = Translate(event)) return input;
            continue;
        }
        // Data on the socket or a signal (SDL makes a quit request of it when it reads): the
        // next pass reads the display.
        if (display_->WaitReadable(wakeAt) != sdl::DisplaySocket::Wake::Timeout) {
            displayDrained_ = false;
        }
    }
}

void SdlHost::ReadDisplay(Time now) {
    const bool current = display_ && displayDrained_ && displayReadAt_ &&
                         now - *displayReadAt_ < kDisplayRecheck && !display_->Readable();
    if (current) return;
    SDL_PumpEvents();
    displayReadAt_ = now;
    displayDrained_ = display_ && !display_->XlibHoldsEvents();
}

void SdlHost::WaitWithoutWindows(std::optional<Time> until) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    const Time step = Now() + kWindowlessStep;
    sdl::SleepUntil(until ? std::min(*until, step) : step);
}

std::optional<InputEvent> SdlHost::Translate(const SDL_Event& event) {
    InputEvent input;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            if (Find(event.motion.windowID) == nullptr) return std::nullopt;
            const POINT at = ToScreen(event.motion.windowID, event.motion.x, event.motion.y);
            pointer_ = at;
            input.kind = InputEvent::Kind::MouseMove;
            input.surface = event.motion.windowID;
            input.x = at.x;
            input.y = at.y;
            return input;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (Find(event.button.windowID) == nullptr) return std::nullopt;
            const POINT at = ToScreen(event.button.windowID, event.button.x, event.button.y);
            pointer_ = at;  // any button tells where the pointer is
            if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                           : InputEvent::Kind::MouseUp;
            input.surface = event.button.windowID;
            input.x = at.x;
            input.y = at.y;
            return input;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const unsigned key = sdl::VirtualKeyFor(event.key.keysym.sym, event.key.keysym.scancode);
            if (key == 0) return std::nullopt;
            input.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown
                                                   : InputEvent::Kind::KeyUp;
            input.surface = Find(event.key.windowID) != nullptr ? event.key.windowID : 0;
            input.virtualKey = key;
            input.repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
            return input;
        }
        case SDL_WINDOWEVENT:
            return TranslateWindowEvent(event.window);
        case SDL_QUIT: {
            // A request to end from outside (SIGINT, SIGTERM, the session). SDL sends no quit
            // for the last window closing: that is turned off at start-up.
            input.kind = InputEvent::Kind::QuitRequest;
            return input;
        }
        default:
            return std::nullopt;
    }
}

std::optional<InputEvent> SdlHost::TranslateWindowEvent(const SDL_WindowEvent& event) {
    Window* window = Find(event.windowID);
    if (window == nullptr) return std::nullopt;
    InputEvent input;
    input.surface = event.windowID;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            input.kind = InputEvent::Kind::CloseRequest;
            return input;
        case SDL_WINDOWEVENT_MOVED:
            input.kind = InputEvent::Kind::Moved;
            input.x = event.data1;
            input.y = event.data2;
            return input;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL has dropped the window surface; the next present must fill a new one.
            window->needsWhole = true;
            input.kind = InputEvent::Kind::Exposed;
            return input;
        case SDL_WINDOWEVENT_EXPOSED:
            input.kind = InputEvent::Kind::Exposed;
            return input;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.kind = InputEvent::Kind::FocusGained;
            return input;
        default:
            return std::nullopt;
    }
}

POINT SdlHost::ToScreen(Uint32 windowId, int x, int y) {
    POINT at{x, y};
    if (Window* window = Find(windowId)) {
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(window->sdl.get(), &left, &top);
        at.x += left;
        at.y += top;
    }
    return at;
}

SIZE SdlHost::ScreenSize() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0) return SIZE{bounds.w, bounds.h};
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return SIZE{mode.w, mode.h};
    return SIZE{0, 0};
}

POINT SdlHost::CursorPosition() {
    if (!pointer_) {
        // Asked once: until the pointer comes over one of our windows (SDL then reports it, as
        // it does when a window appears under it), where it is makes no difference to them.
        DisplayTalkedTo();
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        pointer_ = POINT{x, y};
    }
    return *pointer_;
}

bool SdlHost::PlaySound(const SoundRequest& request) {
    // Handed to the sound's worker: nothing here waits for the device.
    switch (request.mode) {
        case SoundRequest::Mode::Stop:
            audio_.Stop();
            return true;
        case SoundRequest::Mode::Async:
        case SoundRequest::Mode::Loop:
            return audio_.Play(request.wav, request.mode == SoundRequest::Mode::Loop);
        case SoundRequest::Mode::Sync:
            // The sound's length; input waits in SDL's queue meanwhile.
            return audio_.PlayAndWait(request.wav, request.length);
    }
    return false;
}

bool SdlHost::OpenUrl(const std::string& url) { return urls_.Open(url); }

}  // namespace win32::host
