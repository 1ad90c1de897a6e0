// The browser host (emscripten): each top-level surface is a <canvas> in a window frame of the
// page's small desktop, input comes from DOM events queued by the page, sound plays through
// Web Audio, and every wait hands the thread back to the browser through Asyncify, so nested
// modal loops need no busy loop and an unchanging screen costs nothing.
//
// The page side lives in korvel_host.js (what the calls below reach) and page.js (the desktop).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/host/host.h"

namespace win32::host {

class WebHost final : public Host {
public:
    WebHost() = default;

    Time Now() override;
    std::int64_t WallClockSeconds() override;
    std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) override;
    void Block(Time duration) override;
    SIZE ScreenSize() override;
    POINT CursorPosition() override;
    // The page scales its desktop to fit the main window, whatever its size.
    bool ScreenLimitsWindows() override { return false; }
    SurfaceId CreateSurface(const SurfaceSpec& setup) override;
    void DestroySurface(SurfaceId id) override;
    void ShowSurface(SurfaceId id, bool visible) override;
    void MoveSurface(SurfaceId id, int clientX, int clientY) override;
    void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) override;
    void SetSurfaceIcon(SurfaceId id, int width, int height,
                        std::span<const std::uint32_t> pixels) override;
    void RaiseSurface(SurfaceId id) override;
    void SetSurfaceButtons(SurfaceId id, const RECT* buttons, std::size_t count) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;

private:
    std::optional<InputEvent> TakeQueued();
    SurfaceId nextSurface_ = 1;
    std::vector<std::uint8_t> rgba_;  // one changed part as the canvas takes it
    // Some pixels have gone to a canvas; and the browser has had a turn since (so it has painted).
    bool presented_ = false;
    bool paintedSincePresent_ = false;
};

}  // namespace win32::host
