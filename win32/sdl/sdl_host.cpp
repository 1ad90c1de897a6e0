// The SDL host's start-up, clock, input and sound; the windows are in sdl_windows.cpp.
#include "win32/sdl/sdl_host.h"

#include <algorithm>
#include <string>

#include "win32/report.h"
#include "win32/sdl/clock.h"
#include "win32/sdl/key_map.h"
#include "win32/sdl/x11_window.h"

namespace win32::host {
namespace {

// Without a window SDL cannot block on the display connection; the host then sleeps in steps
// this long, so that a quit request (a signal) is still seen.
constexpr Time kWindowlessStep = 250 * kMillisecond;

// Even with nothing on its socket the display is read this often: SDL turns a quit signal that
// came between two waits into an event only when it reads.
constexpr Time kDisplayRecheck = 1000 * kMillisecond;

// The smallest screen the layer is shown a desktop scale on: a larger factor would leave the
// program less room than it may count on.
constexpr int kSmallestScreenWidth = 800;
constexpr int kSmallestScreenHeight = 600;

// A queue that cannot be read for this long is not coming back: the program ends, since no
// input, not even a close request, could reach it. Meanwhile it is tried this often.
constexpr Time kQueueGivesUp = 2000 * kMillisecond;
constexpr Time kQueueRetry = 100 * kMillisecond;

// How often the display is read while a key is held where SDL makes the key's repeats.
constexpr Time kKeyRepeatCheck = 5 * kMillisecond;

// How often SDL reads an open game controller (it cannot be waited on), and how long and how
// often it looks for one after an input device came or went.
constexpr Time kPadRead = 8 * kMillisecond;
constexpr Time kPadLookFor = 3000 * kMillisecond;
constexpr Time kPadLookStep = 100 * kMillisecond;

// What main() asked for (--scale); 0: the host chooses.
int requestedScale = 0;

std::optional<Time> Earliest(std::optional<Time> a, std::optional<Time> b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return std::min(*a, *b);
}

bool DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, name) == 0;
}

void SetHints() {
    // On X11 the window surface must stay a plain shared-memory image: SDL would otherwise
    // back it with a renderer, which loads OpenGL (tens of megabytes, dozens of threads, a
    // flicker). ChooseHowToPresent() revisits this once the driver is known.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the last window is the program's business (it gets a close request).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A windowed game: leave the compositor and the screen saver alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Korvel");
    // A click that gives a window the focus is still a click, as the platform delivers it
    // (SDL would drop one that comes within 10 ms of the focus, as a window's first click
    // often does when it appears under the pointer).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// SDL's Wayland driver has no window surface of its own. The host shows shared-memory buffers
// of its own there (WaylandSurface); where that cannot be (no wl_shm), the window surface SDL
// has there, a renderer's texture, is the way left.
void ChooseHowToPresent() {
    if (DriverIs("wayland")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    }
}

bool DriverAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && *asked != '\0';
}

// Without WAYLAND_DISPLAY there is no compositor to find, and libwayland, asked anyway, would
// write its own complaint about XDG_RUNTIME_DIR on standard error: only X11 is tried then.
void TryOnlyX11WithoutWayland() {
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!DriverAsked() && (wayland == nullptr || *wayland == '\0')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
}

// With no display SDL settles for a driver that shows nothing (a window nobody could see),
// unless that driver was asked for by name (SDL_VIDEODRIVER, as the tests do).
bool FellBackToNoDisplay(bool asked) {
    if (asked) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 ||
           SDL_strcmp(driver, "dummy") == 0;
}

// SDL's own reason, where it gave one, and what the environment names.
std::string NoDisplayReason(const char* sdlError) {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string reason = sdlError != nullptr && *sdlError != '\0'
                             ? std::string(sdlError)
                             : std::string("no X11 or Wayland display could be opened");
    reason += " (DISPLAY=";
    reason += x11 != nullptr ? x11 : "unset";
    reason += ", WAYLAND_DISPLAY=";
    reason += wayland != nullptr ? wayland : "unset";
    reason += ")";
    return reason;
}

// The X11 desktop's own scale: GDK_SCALE where it is set, else the X resources' Xft.dpi. (On
// Wayland the output's scale is SDL's and the compositor's business: the window is made for
// it.)
std::optional<int> DesktopScale() {
    if (!DriverIs("x11")) {
        return std::nullopt;
    }
    if (const char* gdk = SDL_getenv("GDK_SCALE")) {
        if (const std::optional<int> scale = sdl::ParseScale(gdk)) {
            return scale;
        }
    }
    return sdl::ScaleFromXResources(sdl::XResources());
}

// The layer is told to show the window whole again, after the event in hand.
void PushExposed(Uint32 windowId) {
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.windowID = windowId;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
}

}  // namespace

void SetPresentationScale(int factor) {
    requestedScale = factor;
}

int SdlHost::Scale() {
    if (scale_) {
        return *scale_;
    }
    scale_ = 1;
    if (requestedScale >= 1 && requestedScale <= sdl::kLargestScale) {
        scale_ = requestedScale;
        return *scale_;
    }
    if (const char* given = SDL_getenv("KORVEL_SCALE"); given != nullptr && *given != '\0') {
        if (const std::optional<int> scale = sdl::ParseScale(given)) {
            scale_ = *scale;
            return *scale_;
        }
        Report(Trouble::ScaleRefused,
               "KORVEL_SCALE=\"" + std::string(given) + "\" is not a whole number from 1 to " +
                   std::to_string(sdl::kLargestScale) + "; the desktop's scale is used");
    }
    const int desktop = DesktopScale().value_or(1);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        return *scale_;
    }
    for (int factor = desktop; factor > 1; --factor) {
        if (bounds.w / factor >= kSmallestScreenWidth &&
            bounds.h / factor >= kSmallestScreenHeight) {
            scale_ = factor;
            break;
        }
    }
    return *scale_;
}

std::unique_ptr<SdlHost> SdlHost::Open(std::string& error) {
    SetHints();
    std::unique_ptr<SdlHost> host(new SdlHost());
    if (SDL_getenv("LP_NUM_THREADS") == nullptr) {
        host->mesaThreads_.emplace();
    }
    const bool asked = DriverAsked();
    TryOnlyX11WithoutWayland();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = NoDisplayReason(SDL_GetError());
        return nullptr;
    }
    if (FellBackToNoDisplay(asked)) {
        error = NoDisplayReason(nullptr);
        return nullptr;
    }
    ChooseHowToPresent();
    sdl::EndAtOnceWhenTheDisplayIsLost();
    host->endingSignals_.emplace();
    SdlHost* const opened = host.get();
    host->endingSignals_->BeforeEnd(
        [opened] { opened->audio_.CloseBeforeTheEnd(150 * kMillisecond); });
    // Text input is not used: keys arrive as key events only.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
    host->gamepads_.Start();
    return host;
}

// The windows go first: the sound's worker may still be closing the device, and the window
// must not stay up for that.
SdlHost::~SdlHost() {
    if (endingSignals_) {
        endingSignals_->BeforeEnd(nullptr);
    }
    windows_.clear();
}

Time SdlHost::Now() {
    return sdl::MonotonicNow();
}

std::int64_t SdlHost::WallClockSeconds() {
    return sdl::RealtimeSeconds();
}

void SdlHost::Block(Time duration) {
    if (duration > 0) {
        sdl::SleepUntil(Now() + duration);
    }
}

std::optional<InputEvent> SdlHost::WaitForInput(std::optional<Time> deadline) {
    if (urls_.HasRunning()) {
        urls_.Reap();
    }
    SDL_Event event;
    for (;;) {
        if (endingSignals_ && sdl::EndingSignals::Came() != 0 && !quitHanded_) {
            // Whatever the queue holds (or fails to give): the program is asked to end.
            quitHanded_ = true;
            endingSignals_->RequestHandedOut();
            InputEvent quit;
            quit.kind = InputEvent::Kind::QuitRequest;
            return quit;
        }
        if (!padKeys_.empty()) {
            const InputEvent key = padKeys_.front();
            padKeys_.pop_front();
            return key;
        }
        const Time now = Now();
        // A frame that did not reach the display: the layer shows the window whole again.
        if (const std::optional<SurfaceId> again = RetryDue(now)) {
            InputEvent exposed;
            exposed.kind = InputEvent::Kind::Exposed;
            exposed.surface = *again;
            return exposed;
        }
        if (deadline && now >= *deadline) {
            // Input that is already there still comes first; then the deadline is reported.
            ReadDisplay(now);
            while (TakeEvent(&event, SDL_GETEVENT)) {
                if (std::optional<InputEvent> input = Translate(event)) {
                    return input;
                }
            }
            return std::nullopt;
        }
        const std::optional<Time> wakeAt = Earliest(deadline, NextRetry());
        if (windows_.empty()) {
            WaitWithoutWindows(wakeAt);
            continue;
        }
        if (!display_) {
            // SDL may wake early (its millisecond clock, an event that maps to nothing): go
            // round. A driver's own wait may let a signal pass unseen: it is cut into steps.
            const Time until =
                std::min(wakeAt.value_or(now + kWindowlessStep), now + kWindowlessStep);
            const int timeout = sdl::MillisecondsUntil(now, until);
            if (SDL_WaitEventTimeout(&event, timeout) != 0) {
                if (std::optional<InputEvent> input = Translate(event)) {
                    return input;
                }
            }
            continue;
        }
        ReadDisplay(now);
        if (TakeEvent(&event, SDL_GETEVENT)) {
            if (std::optional<InputEvent> input = Translate(event)) {
                return input;
            }
            continue;
        }
        // On Wayland a held key repeats in the client: SDL makes the repeats when it reads the
        // display, on its own clock. While a key is held the display is read that often, so
        // that they come in time (not all at once when the key is let go).
        const bool repeating = display_->RepeatsKeysItself() && !keysHeld_.empty();
        std::optional<Time> until = repeating ? Earliest(wakeAt, now + kKeyRepeatCheck) : wakeAt;
        if (queueFailingSince_) {
            until = Earliest(until, now + kQueueRetry);
        }
        // A pad is read when SDL reads the display.
        if (lookForPadsUntil_ && now >= *lookForPadsUntil_) {
            lookForPadsUntil_.reset();
        }
        const bool pads = gamepads_.AnyOpen() || lookForPadsUntil_;
        if (pads) {
            until = Earliest(until, now + (gamepads_.AnyOpen() ? kPadRead : kPadLookStep));
        }
        // Data on the socket or a signal (SDL makes a quit request of it when it reads): the
        // next pass reads the display.
        const sdl::DisplaySocket::Wake wake = display_->WaitReadable(until, gamepads_.HotplugFd());
        if (wake != sdl::DisplaySocket::Wake::Timeout || repeating || pads) {
            displayDrained_ = false;
        }
        if (wake == sdl::DisplaySocket::Wake::Readable && gamepads_.DrainHotplug()) {
            lookForPadsUntil_ = Now() + kPadLookFor;
        }
    }
}

void SdlHost::ReadDisplay(Time now) {
    const bool current = display_ && displayDrained_ && displayReadAt_ &&
                         now - *displayReadAt_ < kDisplayRecheck && !display_->Readable();
    if (current) {
        return;
    }
    SDL_PumpEvents();
    displayReadAt_ = now;
    displayDrained_ = display_ && !display_->XlibHoldsEvents();
}

bool SdlHost::TakeEvent(SDL_Event* event, SDL_eventaction action) {
    const int taken = SDL_PeepEvents(event, 1, action, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (taken >= 0) {
        queueFailingSince_.reset();
        return taken > 0;
    }
    const Time now = Now();
    if (!queueFailingSince_) {
        queueFailingSince_ = now;
    } else if (now - *queueFailingSince_ >= kQueueGivesUp) {
        EndProgram(std::string("the event queue cannot be read (SDL_PeepEvents: ") +
                   SDL_GetError() + ")");
    }
    return false;
}

void SdlHost::WaitWithoutWindows(std::optional<Time> until) {
    SDL_PumpEvents();
    if (TakeEvent(nullptr, SDL_PEEKEVENT)) {
        return;
    }
    const Time step = Now() + kWindowlessStep;
    sdl::SleepUntil(until ? std::min(*until, step) : step);
}

std::optional<InputEvent> SdlHost::Translate(const SDL_Event& event) {
    InputEvent input;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            if (Find(event.motion.windowID) == nullptr) {
                return std::nullopt;
            }
            const POINT at = ToScreen(event.motion.windowID, event.motion.x, event.motion.y);
            pointer_ = at;
            Find(event.motion.windowID)->pointerAsked = false;
            input.kind = InputEvent::Kind::MouseMove;
            input.surface = event.motion.windowID;
            input.x = at.x;
            input.y = at.y;
            return input;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const Window* window = Find(event.button.windowID);
            if (window == nullptr) {
                return std::nullopt;
            }
            const POINT at = window->pointerAsked && pointer_
                                 ? *pointer_
                                 : ToScreen(event.button.windowID, event.button.x, event.button.y);
            pointer_ = at;  // any button tells where the pointer is
            if (event.button.button != SDL_BUTTON_LEFT) {
                return std::nullopt;
            }
            input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown
                                                           : InputEvent::Kind::MouseUp;
            input.surface = event.button.windowID;
            input.x = at.x;
            input.y = at.y;
            return input;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.type == SDL_KEYDOWN) {
                keysHeld_.insert(event.key.keysym.scancode);
            } else {
                keysHeld_.erase(event.key.keysym.scancode);
            }
            const unsigned key = sdl::VirtualKeyFor(event.key.keysym.sym, event.key.keysym.scancode,
                                                    (event.key.keysym.mod & KMOD_NUM) != 0);
            if (key == 0) {
                return std::nullopt;
            }
            input.kind =
                event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            input.surface = Find(event.key.windowID) != nullptr ? event.key.windowID : 0;
            input.virtualKey = key;
            input.repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
            return input;
        }
        case SDL_WINDOWEVENT:
            return TranslateWindowEvent(event.window);
        case SDL_QUIT: {
            // SDL's word for a Wayland compositor that went away: the end, as with X11, and at
            // once (exit handlers would close our windows over the dead connection).
            if (display_) {
                if (const std::optional<std::string> why = display_->Lost()) {
                    EndProgramAtOnce("the connection to the Wayland display was lost (" + *why +
                                     ")");
                }
            }
            // A request to end from outside (SIGINT, SIGTERM, the session). SDL sends no quit
            // for the last window closing: that is turned off at start-up.
            input.kind = InputEvent::Kind::QuitRequest;
            return input;
        }
        default:
            return TranslatePad(event);
    }
}

std::optional<InputEvent> SdlHost::TranslatePad(const SDL_Event& event) {
    for (const sdl::PadKey& key : gamepads_.Translate(event)) {
        InputEvent input;
        input.kind = key.down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        input.virtualKey = key.virtualKey;
        padKeys_.push_back(input);
    }
    if (padKeys_.empty()) {
        return std::nullopt;
    }
    const InputEvent first = padKeys_.front();
    padKeys_.pop_front();
    return first;
}

std::optional<InputEvent> SdlHost::TranslateWindowEvent(const SDL_WindowEvent& event) {
    Window* window = Find(event.windowID);
    if (window == nullptr) {
        return std::nullopt;
    }
    InputEvent input;
    input.surface = event.windowID;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            input.kind = InputEvent::Kind::CloseRequest;
            return input;
        case SDL_WINDOWEVENT_MOVED: {
            // On Wayland SDL reports the compositor's configure as a move, and what was drawn
            // before the first one (the window's first frame) is not shown: it is drawn again.
            if (DriverIs("wayland")) {
                PushExposed(event.windowID);
            }
            const POINT origin = ClientOrigin(*window, event.data1, event.data2);
            input.kind = InputEvent::Kind::Moved;
            input.x = origin.x;
            input.y = origin.y;
            return input;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // SDL has dropped the window surface; the next present must fill a new one. The
            // client now shows at a new fit (fullscreen, say): the pointer is mapped through
            // it from now on, and the layer learns where the client shows.
            window->needsWhole = true;
            window->fit = sdl::FitInto(window->clientWidth, window->clientHeight,
                                       event.data1 * window->pixelsPerPoint,
                                       event.data2 * window->pixelsPerPoint);
            PushExposed(event.windowID);
            int left = 0;
            int top = 0;
            SDL_GetWindowPosition(window->sdl.get(), &left, &top);
            const POINT origin = ClientOrigin(*window, left, top);
            input.kind = InputEvent::Kind::Moved;
            input.x = origin.x;
            input.y = origin.y;
            return input;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            input.kind = InputEvent::Kind::Exposed;
            return input;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.kind = InputEvent::Kind::FocusGained;
            return input;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The keys held go with the focus: no key-up of them comes here.
            keysHeld_.clear();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

POINT SdlHost::ClientOrigin(const Window& window, int left, int top) {
    // The window's place is in points, the fit in display pixels.
    const int perPoint = window.pixelsPerPoint;
    return POINT{sdl::FloorDiv(left * perPoint + window.fit.left, Scale() * perPoint),
                 sdl::FloorDiv(top * perPoint + window.fit.top, Scale() * perPoint)};
}

POINT SdlHost::ToScreen(Uint32 windowId, int x, int y) {
    Window* window = Find(windowId);
    if (window == nullptr) {
        return DisplayToScreen(POINT{x, y});
    }
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window->sdl.get(), &left, &top);
    // A point keeps its place in the client as shown (left of or above the picture is outside
    // the client), whatever the client's place rounds to on the layer's screen.
    const sdl::Fit& fit = window->fit;
    const POINT origin = ClientOrigin(*window, left, top);
    const int perPoint = window->pixelsPerPoint;
    return POINT{origin.x + sdl::FloorDiv(x * perPoint - fit.left, fit.factor),
                 origin.y + sdl::FloorDiv(y * perPoint - fit.top, fit.factor)};
}

POINT SdlHost::DisplayToScreen(POINT display) {
    for (auto& [id, window] : windows_) {
        if ((SDL_GetWindowFlags(window.sdl.get()) & SDL_WINDOW_SHOWN) == 0) {
            continue;
        }
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        SDL_GetWindowPosition(window.sdl.get(), &left, &top);
        SDL_GetWindowSize(window.sdl.get(), &width, &height);
        if (display.x >= left && display.x < left + width && display.y >= top &&
            display.y < top + height) {
            return ToScreen(id, display.x - left, display.y - top);
        }
    }
    return POINT{sdl::FloorDiv(display.x, Scale()), sdl::FloorDiv(display.y, Scale())};
}

void SdlHost::AskPointer(SDL_Window* window) {
    DisplayTalkedTo();
    if (const std::optional<POINT> at = sdl::PointerOnScreen(window)) {
        pointer_ = DisplayToScreen(*at);
        if (Window* shown = Find(SDL_GetWindowID(window))) {
            shown->pointerAsked = true;
        }
    }
}

SIZE SdlHost::ScreenSize() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            return SIZE{0, 0};
        }
        bounds.w = mode.w;
        bounds.h = mode.h;
    }
    return SIZE{bounds.w / Scale(), bounds.h / Scale()};
}

POINT SdlHost::CursorPosition() {
    if (!pointer_) {
        // Asked once, before any window shows (each window asks the display itself as it
        // appears, and the pointer's events tell the rest). SDL's global query may keep
        // answering the first position it saw (X11 servers without raw input events), which is
        // all this needs.
        DisplayTalkedTo();
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        pointer_ = DisplayToScreen(POINT{x, y});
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
            return audio_.Play(request.sound, request.mode == SoundRequest::Mode::Loop);
        case SoundRequest::Mode::Sync:
            // The sound's length; input waits in SDL's queue meanwhile.
            return audio_.PlayAndWait(request.sound, request.length);
    }
    return false;
}

bool SdlHost::OpenUrl(const std::string& url) {
    return urls_.Open(url);
}

}  // namespace win32::host
