// A host over another host that hands every call on to it: the base of the demo hosts, which
// override only what they record or answer, so that a call added to Host (or one with a default
// body, like SetSurfaceIcons) reaches the host underneath without each of them copying it.
#pragma once

#include <memory>

#include "win32/host/host.h"

namespace win32::host::demo {

class ForwardingHost : public Host {
public:
    explicit ForwardingHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {}

    Time Now() override;
    std::int64_t WallClockSeconds() override;
    std::optional<InputEvent> WaitForInput(std::optional<Time> deadline) override;
    void Block(Time duration) override;
    SIZE ScreenSize() override;
    POINT CursorPosition() override;
    bool ScreenLimitsWindows() override;
    SurfaceId CreateSurface(const SurfaceSpec& setup) override;
    void DestroySurface(SurfaceId id) override;
    void ShowSurface(SurfaceId id, bool visible) override;
    void MoveSurface(SurfaceId id, int clientX, int clientY) override;
    void SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) override;
    void SetSurfaceIcon(SurfaceId id, int width, int height,
                        std::span<const std::uint32_t> pixels) override;
    void SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) override;
    void RaiseSurface(SurfaceId id) override;
    void SetSurfaceButtons(SurfaceId id, const RECT* buttons, std::size_t count) override;
    void Present(SurfaceId id, const Surface& pixels, const RECT& changed) override;
    void PresentParts(SurfaceId id, const Surface& pixels, std::span<const RECT> parts) override;
    bool PlaySound(const SoundRequest& request) override;
    bool OpenUrl(const std::string& url) override;

protected:
    Host& Inner() { return *inner_; }
    // The inner host's id of the program's surface `id`; 0 drops the call (a surface the inner
    // host never made). The program's ids are the inner host's unless a decorator says otherwise.
    virtual SurfaceId InnerSurface(SurfaceId id) { return id; }

private:
    std::unique_ptr<Host> inner_;
};

}  // namespace win32::host::demo
