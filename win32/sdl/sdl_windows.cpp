// The SDL host's windows: one SDL window per top-level surface, shown through its window
// surface, scaled by a whole factor. Only the changed rectangles are scaled, copied and pushed
// to the display.
#include <algorithm>
#include <string>
#include <vector>

#include "win32/report.h"
#include "win32/sdl/sdl_host.h"
#include "win32/sdl/x11_window.h"

namespace win32::host {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Our pixels are 0x00RRGGBB words: SDL's XRGB8888.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_XRGB8888;
constexpr int kWordBytes = static_cast<int>(sizeof(std::uint32_t));

// Puts the client's `part` on the window surface at `fit`; the part lies inside the client and
// its scaled place inside the surface. False when SDL could not convert the pixels.
bool Draw(const Surface& pixels, const SDL_Rect& part, const sdl::Fit& fit, SDL_Surface& target) {
    const int factor = fit.factor;
    auto* to = static_cast<std::uint8_t*>(target.pixels) +
               static_cast<std::size_t>(fit.top + part.y * factor) * target.pitch +
               static_cast<std::size_t>(fit.left + part.x * factor) * target.format->BytesPerPixel;
    const std::uint32_t* from = pixels.pixels.data();
    if (factor == 1) {
        return SDL_ConvertPixels(part.w, part.h, kPixelFormat,
                                 from + static_cast<std::size_t>(part.y) * pixels.width + part.x,
                                 pixels.width * kWordBytes, target.format->format, to,
                                 target.pitch) == 0;
    }
    if (target.format->format == kPixelFormat && target.pitch % kWordBytes == 0) {
        sdl::ScaleNearest(from, pixels.width, part.x, part.y, part.w, part.h, factor,
                          reinterpret_cast<std::uint32_t*>(to), target.pitch / kWordBytes);
        return true;
    }
    // Another format (not seen on X11): scaled first, then converted.
    const int width = part.w * factor;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * part.h * factor);
    sdl::ScaleNearest(from, pixels.width, part.x, part.y, part.w, part.h, factor, scaled.data(),
                      width);
    return SDL_ConvertPixels(width, part.h * factor, kPixelFormat, scaled.data(),
                             width * kWordBytes, target.format->format, to, target.pitch) == 0;
}

// What SDL said about the call that failed.
std::string Why(const char* call) {
    const char* error = SDL_GetError();
    return std::string(call) + ": " +
           (error != nullptr && *error != '\0' ? error : "no reason given");
}

// The video driver's name, or "" where SDL answers NULL (its failure: no video driver).
const char* VideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

}  // namespace

SurfaceId SdlHost::WindowNotMade(const char* call) {
    const std::string why = Why(call);  // first: asking for the driver may set SDL's error
    const std::string driver = VideoDriver();
    const std::string line = "cannot show a window on the " + driver + (driver.empty() ? "" : " ") +
                             "display (" + why + ")";
    // The main window at start-up: nothing could ever be seen, and nothing can play on.
    if (!anyWindowMade_) {
        EndProgram(line);
    }
    // A later window (a box, a dialog): the call that wanted it gets its failure.
    Report(Trouble::WindowNotMade, line + "; the game goes on without it");
    return 0;
}

void SdlHost::FrameNotShown(Window& window, const char* call) {
    window.needsWhole = true;
    window.lastTarget = nullptr;
    // A failure the next try mends is not worth a word; one that keeps coming is.
    if (++window.presentFailures >= 2) {
        Report(Trouble::FrameNotShown, "a frame could not be shown (" + Why(call) +
                                           "); it is shown again whole at the next chance");
    }
    const Time now = Now();
    if (!blindSince_) {
        blindSince_ = now;
    } else if (now - *blindSince_ >= kBlindGivesUp) {
        EndProgram("no frame has reached the screen for " +
                   std::to_string(kBlindGivesUp / (1000 * kMillisecond)) + " seconds (" +
                   Why(call) + ")");
    }
    window.retryAt = now + kPresentRetry;
}

std::optional<SurfaceId> SdlHost::RetryDue(Time now) {
    for (auto& [id, window] : windows_) {
        if (window.retryAt && *window.retryAt <= now) {
            window.retryAt.reset();
            return id;
        }
    }
    return std::nullopt;
}

std::optional<Time> SdlHost::NextRetry() const {
    std::optional<Time> next;
    for (const auto& [id, window] : windows_) {
        if (window.retryAt && (!next || *window.retryAt < *next)) {
            next = window.retryAt;
        }
    }
    return next;
}

SdlHost::Window* SdlHost::Find(SurfaceId id) {
    const auto found = windows_.find(id);
    return found != windows_.end() ? &found->second : nullptr;
}

SurfaceId SdlHost::CreateSurface(const SurfaceSpec& setup) {
    DisplayTalkedTo();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // Popups without a caption: no frame, and no entry of their own in the task bar.
    if (!setup.decorated) {
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    }
    // An owned window (a dialog) is part of its owner's entry.
    if (setup.owner != 0) {
        flags |= SDL_WINDOW_SKIP_TASKBAR;
    }
    // On a Wayland output with a scale the window is drawn at the output's own pixels (SDL's
    // renderer scales the surface up, pixels kept sharp), not enlarged afterwards by the
    // compositor, which blurs.
    if (SDL_strcmp(VideoDriver(), "wayland") == 0) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    const int scale = Scale();
    const int width = std::max(setup.clientWidth, 1);
    const int height = std::max(setup.clientHeight, 1);
    const int x = setup.clientX * scale;
    const int y = setup.clientY * scale;
    std::unique_ptr<SDL_Window, WindowDestroy> created(
        SDL_CreateWindow(setup.titleUtf8.c_str(), x, y, width * scale, height * scale, flags));
    if (!created) {
        return WindowNotMade("SDL_CreateWindow");
    }
    std::unique_ptr<sdl::WaylandSurface> wayland = sdl::WaylandSurface::Of(created.get());
    if (!wayland && SDL_GetWindowSurface(created.get()) == nullptr) {
        return WindowNotMade("SDL_GetWindowSurface");
    }
    // 0 is SDL's failure here, and no window's id: the window could not be made.
    const SurfaceId id = SDL_GetWindowID(created.get());
    if (id == 0) {
        return WindowNotMade("SDL_GetWindowID");
    }
    anyWindowMade_ = true;
    mesaThreads_.reset();  // the renderer, if any, has started
    if (!display_) {
        display_ = sdl::DisplaySocket::Of(created.get());
    }
    Window& window = windows_[id];
    window.sdl = std::move(created);
    window.wayland = std::move(wayland);
    window.decorated = setup.decorated;
    window.clientWidth = width;
    window.clientHeight = height;
    window.fit = sdl::Fit{scale, 0, 0};
    sdl::DescribeToWindowManager(window.sdl.get(), setup, x, y);
    if (Find(groupLeader_) == nullptr) {
        groupLeader_ = id;
    }
    sdl::JoinWindowGroup(window.sdl.get(), Find(groupLeader_)->sdl.get());
    if (Window* owner = Find(setup.owner)) {
        SDL_SetWindowModalFor(window.sdl.get(), owner->sdl.get());
    }
    return id;
}

void SdlHost::DestroySurface(SurfaceId id) {
    DisplayTalkedTo();
    windows_.erase(id);
}

void SdlHost::ShowSurface(SurfaceId id, bool visible) {
    DisplayTalkedTo();
    Window* window = Find(id);
    if (window == nullptr) {
        return;
    }
    if (visible) {
        SDL_ShowWindow(window->sdl.get());
        // What was drawn while the window was hidden could not be shown then.
        if (window->wayland) {
            window->needsWhole = true;
        }
        // A click can come before the pointer moves: its place counts from now.
        AskPointer(window->sdl.get());
    } else {
        SDL_HideWindow(window->sdl.get());
    }
}

void SdlHost::MoveSurface(SurfaceId id, int clientX, int clientY) {
    DisplayTalkedTo();
    Window* window = Find(id);
    if (window == nullptr) {
        return;
    }
    const int x = clientX * Scale();
    const int y = clientY * Scale();
    if (!sdl::MoveClientTo(window->sdl.get(), x, y)) {
        SDL_SetWindowPosition(window->sdl.get(), x, y);
    }
}

void SdlHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    Window* window = Find(id);
    // The status line sets the caption on every step, mostly to what it was: each change is
    // two property writes that come back as events and wake the program.
    if (window == nullptr || titleUtf8 == SDL_GetWindowTitle(window->sdl.get())) {
        return;
    }
    DisplayTalkedTo();
    SDL_SetWindowTitle(window->sdl.get(), titleUtf8.c_str());
}

void SdlHost::SetSurfaceIcon(SurfaceId id, int width, int height,
                             std::span<const std::uint32_t> pixels) {
    DisplayTalkedTo();
    Window* window = Find(id);
    if (window == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() < count) {
        return;
    }
    // SDL wants writable pixels; it copies them into the window's icon property.
    std::vector<std::uint32_t> copy(pixels.begin(), pixels.begin() + count);
    const std::unique_ptr<SDL_Surface, SurfaceFree> icon(SDL_CreateRGBSurfaceWithFormatFrom(
        copy.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (icon) {
        SDL_SetWindowIcon(window->sdl.get(), icon.get());
    }
}

// SDL gives a window one icon image; on X11 _NET_WM_ICON then gets all of them.
void SdlHost::SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) {
    Host::SetSurfaceIcons(id, images);
    if (Window* window = Find(id)) {
        sdl::SetIconImages(window->sdl.get(), images);
    }
}

void SdlHost::RaiseSurface(SurfaceId id) {
    DisplayTalkedTo();
    if (Window* window = Find(id)) {
        SDL_RaiseWindow(window->sdl.get());
    }
}

void SdlHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    PresentParts(id, pixels, std::span<const RECT>(&changed, 1));
}

void SdlHost::PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) {
    Window* window = Find(id);
    if (window == nullptr || pixels.width <= 0 || pixels.height <= 0 || parts.empty()) {
        return;
    }
    if (pixels.pixels.size() !=
        static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height)) {
        return;
    }
    DisplayTalkedTo();  // the shared-memory image is synchronised with a round trip
    // Valid until SDL drops it (a size change); then this makes a new, blank one.
    SDL_Surface* target =
        window->wayland ? window->wayland->Frame() : SDL_GetWindowSurface(window->sdl.get());
    if (target == nullptr) {
        return FrameNotShown(*window,
                             window->wayland ? "a shared-memory frame" : "SDL_GetWindowSurface");
    }
    int points = 0;
    int unused = 0;
    SDL_GetWindowSize(window->sdl.get(), &points, &unused);
    window->pixelsPerPoint = points > 0 ? std::max(1, target->w / points) : 1;
    const sdl::Fit fit = sdl::FitInto(pixels.width, pixels.height, target->w, target->h);
    if (target != window->lastTarget || !(fit == window->fit)) {
        window->needsWhole = true;
    }
    window->fit = fit;

    const SDL_Rect whole{0, 0, target->w, target->h};
    const SDL_Rect source{0, 0, pixels.width, pixels.height};
    // Parts of the client (inside it: the layer clips them), then clipped to what the window
    // shows of it.
    std::vector<SDL_Rect> drawn;
    if (window->needsWhole) {
        // A window larger than the picture (fullscreen, a window manager that resized it)
        // shows black around it.
        if (target->w > pixels.width * fit.factor || target->h > pixels.height * fit.factor) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        }
        drawn.push_back(source);
    } else {
        for (const RECT& part : parts) {
            drawn.push_back(SDL_Rect{static_cast<int>(part.left), static_cast<int>(part.top),
                                     static_cast<int>(part.right - part.left),
                                     static_cast<int>(part.bottom - part.top)});
        }
    }
    // The same parts on the display: scaled, placed, clipped to the window.
    const SDL_Rect shown{0, 0, (target->w - fit.left) / fit.factor,
                         (target->h - fit.top) / fit.factor};
    std::vector<SDL_Rect> areas;
    std::erase_if(drawn, [&](SDL_Rect& part) { return !SDL_IntersectRect(&part, &shown, &part); });
    for (const SDL_Rect& part : drawn) {
        areas.push_back(SDL_Rect{fit.left + part.x * fit.factor, fit.top + part.y * fit.factor,
                                 part.w * fit.factor, part.h * fit.factor});
    }
    if (window->needsWhole) {
        areas.assign(1, whole);
    }
    if (areas.empty()) {
        return;
    }

    const bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) {
        return FrameNotShown(*window, "SDL_LockSurface");
    }
    bool drew = true;
    for (const SDL_Rect& part : drawn) {
        drew = Draw(pixels, part, fit, *target) && drew;
    }
    if (lock) {
        SDL_UnlockSurface(target);
    }
    if (!drew) {
        return FrameNotShown(*window, "SDL_ConvertPixels");
    }
    // All parts in one update: one trip to the display.
    if (window->wayland) {
        window->wayland->Show(areas);
    } else if (SDL_UpdateWindowSurfaceRects(window->sdl.get(), areas.data(),
                                            static_cast<int>(areas.size())) != 0) {
        return FrameNotShown(*window, "SDL_UpdateWindowSurfaceRects");
    }
    window->needsWhole = false;
    window->lastTarget = target;
    window->presentFailures = 0;
    window->retryAt.reset();
    blindSince_.reset();
}

}  // namespace win32::host
