/*
 * Passes each call to the wrapped host and hands any answer back unchanged. Calls that name an
 * existing surface first turn its id into the inner host's through the virtual InnerSurface; the
 * others go straight to inner_. An id that maps to 0 ends the call there, and the caller is not
 * told.
 */
#include "win32/demo/forwarding_host.h"

namespace win32::host::demo {

// inner_ is not tested before use anywhere in this class, so the host given to the constructor
// must not be null.
Time ForwardingHost::Now() {
    return inner_->Now();
}

std::int64_t ForwardingHost::WallClockSeconds() {
    return inner_->WallClockSeconds();
}

std::optional<InputEvent> ForwardingHost::WaitForInput(std::optional<Time> deadline) {
    return inner_->WaitForInput(deadline);
}

void ForwardingHost::Block(Time duration) {
    inner_->Block(duration);
}

SIZE ForwardingHost::ScreenSize() {
    return inner_->ScreenSize();
}

POINT ForwardingHost::CursorPosition() {
    return inner_->CursorPosition();
}

bool ForwardingHost::ScreenLimitsWindows() {
    return inner_->ScreenLimitsWindows();
}

// The id comes back as the inner host gave it, which suits the default InnerSurface. A subclass
// that hands out other ids has to override both, or later calls would miss their surface.
SurfaceId ForwardingHost::CreateSurface(const SurfaceSpec& setup) {
    return inner_->CreateSurface(setup);
}

void ForwardingHost::DestroySurface(SurfaceId id) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->DestroySurface(inner);
    }
}

void ForwardingHost::ShowSurface(SurfaceId id, bool visible) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->ShowSurface(inner, visible);
    }
}

void ForwardingHost::MoveSurface(SurfaceId id, int clientX, int clientY) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->MoveSurface(inner, clientX, clientY);
    }
}

void ForwardingHost::SetSurfaceTitle(SurfaceId id, const std::string& titleUtf8) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->SetSurfaceTitle(inner, titleUtf8);
    }
}

void ForwardingHost::SetSurfaceIcon(SurfaceId id, int width, int height,
                                    std::span<const std::uint32_t> pixels) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->SetSurfaceIcon(inner, width, height, pixels);
    }
}

void ForwardingHost::SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->SetSurfaceIcons(inner, images);
    }
}

void ForwardingHost::RaiseSurface(SurfaceId id) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->RaiseSurface(inner);
    }
}

void ForwardingHost::SetSurfaceButtons(SurfaceId id, const RECT* buttons, std::size_t count) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->SetSurfaceButtons(inner, buttons, count);
    }
}

void ForwardingHost::Present(SurfaceId id, const Surface& pixels, const RECT& changed) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->Present(inner, pixels, changed);
    }
}

// Goes to the inner PresentParts, not through this object's Present, so a subclass that overrides
// Present alone does not see these calls.
void ForwardingHost::PresentParts(SurfaceId id, const Surface& pixels,
                                  std::span<const RECT> parts) {
    if (const SurfaceId inner = InnerSurface(id)) {
        inner_->PresentParts(inner, pixels, parts);
    }
}

bool ForwardingHost::PlaySound(const SoundRequest& request) {
    return inner_->PlaySound(request);
}

bool ForwardingHost::OpenUrl(const std::string& url) {
    return inner_->OpenUrl(url);
}

}  // namespace win32::host::demo
