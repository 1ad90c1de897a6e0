// A host with nothing behind it: no clock, no input, a fixed screen, every request refused or
// ignored. Tests derive from it and override only the calls they watch.
#pragma once

#include <string>

#include "win32/host/host.h"

namespace korvel_test {

class IdleHost : public win32::host::Host {
public:
    win32::host::Time Now() override { return 0; }
    std::int64_t WallClockSeconds() override { return 0; }
    std::optional<win32::host::InputEvent> WaitForInput(std::optional<win32::host::Time>) override {
        return std::nullopt;
    }
    void Block(win32::host::Time) override {}
    SIZE ScreenSize() override { return {1024, 768}; }
    POINT CursorPosition() override { return {0, 0}; }
    win32::host::SurfaceId CreateSurface(const win32::host::SurfaceSpec&) override { return 1; }
    void DestroySurface(win32::host::SurfaceId) override {}
    void ShowSurface(win32::host::SurfaceId, bool) override {}
    void MoveSurface(win32::host::SurfaceId, int, int) override {}
    void SetSurfaceTitle(win32::host::SurfaceId, const std::string&) override {}
    void SetSurfaceIcon(win32::host::SurfaceId, int, int, std::span<const std::uint32_t>) override {
    }
    void RaiseSurface(win32::host::SurfaceId) override {}
    void Present(win32::host::SurfaceId, const win32::Surface&, const RECT&) override {}
    bool PlaySound(const win32::host::SoundRequest&) override { return false; }
    bool OpenUrl(const std::string&) override { return false; }
};

}  // namespace korvel_test
