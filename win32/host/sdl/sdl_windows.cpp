// The SDL host's windows: one SDL window per top-level surface, shown through its window
// surface. Only the changed rectangle is copied and pushed to the display.
#include <algorithm>
#include <vector>

#include "win32/host/sdl/sdl_host.h"

namespace win32::host {
namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Our pixels are 0x00RRGGBB words: SDL's XRGB8888.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_XRGB8888;

}  // namespace

SdlHost::Window* SdlHost::Find(SurfaceId id) {
    const auto found = windows_.find(id);
    return found != windows_.end() ? &found->second : nullptr;
}

SurfaceId SdlHost::CreateSurface(const SurfaceSpec& setup) {
    DisplayTalkedTo();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // Popups without a caption: no frame, and no entry of their own in the task bar.
    if (!setup.decorated) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    SDL_Window* created =
        SDL_CreateWindow(setup.titleUtf8.c_str(), setup.clientX, setup.clientY,
                         std::max(setup.clientWidth, 1), std::max(setup.clientHeight, 1), flags);
    if (created == nullptr) return 0;
    const SurfaceId id = SDL_GetWindowID(created);
    if (!display_) display_ = sdl::DisplaySocket::Of(created);
    Window& window = windows_[id];
    window.sdl.reset(created);
    window.decorated = setup.decorated;
    return id;
}

void SdlHost::DestroySurface(SurfaceId id) {
    DisplayTalkedTo();
    windows_.erase(id);
}

void SdlHost::ShowSurface(SurfaceId id, bool visible) {
    DisplayTalkedTo();
    Window* window = Find(id);
    if (window == nullptr) return;
    if (visible) {
        SDL_ShowWindow(window->sdl.get());
    } else {
        SDL_HideWindow(window->sdl.get());
    }
}

void SdlHost::MoveSurface(SurfaceId id, int clientX, int clientY) {
    DisplayTalkedTo();
    if (Window* window = Find(id)) SDL_SetWindowPosition(window->sdl.get(), clientX, clientY);
}

void SdlHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    Window* window = Find(id);
    // The status line sets the caption on every step, mostly to what it was: each change is
    // two property writes that come back as events and wake the program.
    if (window == nullptr || titleUtf8 == SDL_GetWindowTitle(window->sdl.get())) return;
    DisplayTalkedTo();
    SDL_SetWindowTitle(window->sdl.get(), titleUtf8.c_str());
}

void SdlHost::SetSurfaceIcon(SurfaceId id, int width, int height,
                             std::span<const std::uint32_t> pixels) {
    DisplayTalkedTo();
    Window* window = Find(id);
    if (window == nullptr || width <= 0 || height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() < count) return;
    // SDL wants writable pixels; it copies them into the window's icon property.
    std::vector<std::uint32_t> copy(pixels.begin(), pixels.begin() + count);
    const std::unique_ptr<SDL_Surface, SurfaceFree> icon(SDL_CreateRGBSurfaceWithFormatFrom(
        copy.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888));
    if (icon) SDL_SetWindowIcon(window->sdl.get(), icon.get());
}

void SdlHost::RaiseSurface(SurfaceId id) {
    DisplayTalkedTo();
    if (Window* window = Find(id)) SDL_RaiseWindow(window->sdl.get());
}

void SdlHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    PresentParts(id, pixels, std::span<const RECT>(&changed, 1));
}

void SdlHost::PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) {
    Window* window = Find(id);
    if (window == nullptr || pixels.width <= 0 || pixels.height <= 0 || parts.empty()) return;
    if (pixels.pixels.size() !=
        static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height)) {
        return;
    }
    DisplayTalkedTo();  // the shared-memory image is synchronised with a round trip
    // Valid until SDL drops it (a size change); then this makes a new, blank one.
    SDL_Surface* target = SDL_GetWindowSurface(window->sdl.get());
    if (target == nullptr) return;
    if (target != window->lastTarget) window->needsWhole = true;

    const SDL_Rect whole{0, 0, target->w, target->h};
    std::vector<SDL_Rect> areas;
    if (window->needsWhole) {
        // A surface larger than our pixels (a window manager that resized it) shows black
        // around them.
        if (target->w > pixels.width || target->h > pixels.height) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        }
        areas.push_back(whole);
    } else {
        for (const RECT& part : parts) {
            const SDL_Rect wanted{static_cast<int>(part.left), static_cast<int>(part.top),
                                  static_cast<int>(part.right - part.left),
                                  static_cast<int>(part.bottom - part.top)};
            SDL_Rect area{};
            if (SDL_IntersectRect(&wanted, &whole, &area)) areas.push_back(area);
        }
        if (areas.empty()) return;
    }
    const bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) return;
    const SDL_Rect source{0, 0, pixels.width, pixels.height};
    for (const SDL_Rect& area : areas) {
        SDL_Rect copied{};
        if (!SDL_IntersectRect(&area, &source, &copied)) continue;
        const auto* from = pixels.pixels.data() +
                           static_cast<std::size_t>(copied.y) * pixels.width + copied.x;
        auto* to = static_cast<std::uint8_t*>(target->pixels) +
                   static_cast<std::size_t>(copied.y) * target->pitch +
                   static_cast<std::size_t>(copied.x) * target->format->BytesPerPixel;
        SDL_ConvertPixels(copied.w, copied.h, kPixelFormat, from,
                          pixels.width * static_cast<int>(sizeof(std::uint32_t)),
                          target->format->format, to, target->pitch);
    }
    if (lock) SDL_UnlockSurface(target);
    // All parts in one update: one trip to the display.
    SDL_UpdateWindowSurfaceRects(window->sdl.get(), areas.data(), static_cast<int>(areas.size()));
    window->needsWhole = false;
    window->lastTarget = target;
}

}  // namespace win32::host
