// Update regions, BeginPaint/EndPaint, GetDC/ReleaseDC, and showing drawn pixels.
//
// A top-level window's client is a pixel buffer that persists between paints; its children draw
// into it at their offsets, clipped to their own and their ancestors' clients.
#include <algorithm>
#include <cstring>

#include "win32/user/user_state.h"

namespace win32::user {
namespace {

// Right and bottom are exclusive, so a zero width or height is empty, and so is an inverted
// rectangle with negative extent.
bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Disjoint inputs come out inverted and are normalised to zeros: {0,0,10,10} and {20,0,30,10}
// first give {20,0,10,10}, which is returned as {0,0,0,0}.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

// The bounding box of both, including any gap between them. An empty operand has to be skipped:
// {0,0,0,0} joined with {50,50,60,60} would otherwise grow to {0,0,60,60}.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, POINT by) {
    return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

// Paints go parent first, then the children bottom first, so that what is on top is drawn last.
bool FindPaintIn(HWND handle, HWND filter, HWND& found) {
    const Window* window = FindWindowRecord(handle);
    // A hidden or dying window hides its whole subtree from the search. Update regions recorded
    // there stay pending meanwhile.
    if (!window || !window->Visible() || window->destroying) {
        return false;
    }
    // A window that fails the filter is only passed over; its children are still searched.
    if (window->update.pending && MatchesWindowFilter(handle, filter)) {
        found = handle;
        return true;
    }
    const std::vector<HWND> children = window->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (FindPaintIn(*it, filter, found)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Adds to the window's single update rectangle, in client coordinates, and recurses into the
// children. A null `rect` means the whole client. Visibility is not checked here: a hidden window
// records its region too, and FindPaintIn holds it back.
void InvalidateWindow(HWND handle, const RECT* rect, bool erase) {
    Window* window = FindWindowRecord(handle);
    if (!window) {
        return;
    }
    const RECT client = ClientRectOf(*window);
    const RECT area = rect ? Intersect(*rect, client) : client;
    // This also ends the recursion at children the area does not reach.
    if (IsEmpty(area)) {
        return;
    }
    UpdateRegion& update = window->update;
    update.rect = update.pending ? Union(update.rect, area) : area;
    update.pending = true;
    // An erase request sticks until BeginPaint resets the region; a later call with `erase` false
    // does not cancel it.
    update.erase = update.erase || erase;
    // The children lie on the parent's pixels: what the parent repaints, they repaint after it.
    const POINT parentOrigin = ClientOriginOnScreen(handle);
    for (HWND child : std::vector<HWND>(window->children)) {
        const POINT childOrigin = ClientOriginOnScreen(child);
        // The area moves from parent to child coordinates: {10,10,50,50} for a child at (30,20) in
        // the parent becomes {-20,-10,20,30}, which the recursive call cuts to the child's client,
        // {0,0,20,30} if it is large enough.
        const RECT inChild =
            Offset(area, POINT{parentOrigin.x - childOrigin.x, parentOrigin.y - childOrigin.y});
        InvalidateWindow(child, &inChild, erase);
    }
}

// Only finds, never clears: the same window is reported again until BeginPaint takes its update
// region.
bool FindWindowToPaint(HWND filter, HWND& found) {
    for (HWND top : State().topLevels) {
        if (FindPaintIn(top, filter, found)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<Surface> TopLevelSurface(HWND handle) {
    const Window* top = FindWindowRecord(TopLevelOf(handle));
    return top ? top->pixels : nullptr;
}

// Maps a window's client onto the top-level surface: `origin` is where its (0, 0) lies, `clip` the
// part it may draw on, both in surface pixels. Without a surface the target is returned with its
// defaults. `clientClip` narrows the clip further and is in client coordinates.
gdi::DrawTarget ClientDrawTarget(HWND handle, const RECT* clientClip) {
    gdi::DrawTarget target;
    target.surface = TopLevelSurface(handle);
    if (!target.surface) {
        return target;
    }
    target.origin = ClientOffsetInSurface(handle);
    RECT clip{0, 0, target.surface->width, target.surface->height};
    // Starts at the window itself and narrows the clip by each parent's client. The first window
    // that is not a child ends the walk, after its own client has been applied.
    for (const Window* window = FindWindowRecord(handle); window;
         window = window->IsChild() ? FindWindowRecord(window->parent) : nullptr) {
        clip =
            Intersect(clip, Offset(ClientRectOf(*window), ClientOffsetInSurface(window->handle)));
    }
    if (clientClip) {
        clip = Intersect(clip, Offset(*clientClip, target.origin));
    }
    target.clip = clip;
    return target;
}

// Records an area, given in client coordinates, to be shown again even if nothing draws there. It
// accumulates in the top-level window's `changed`, in surface pixels, until PresentChangedSurfaces
// takes it.
void MarkSurfaceChanged(HWND handle, const RECT* clientRect) {
    const Window* window = FindWindowRecord(handle);
    Window* top = FindWindowRecord(TopLevelOf(handle));
    if (!window || !top || !top->pixels) {
        return;
    }
    const RECT bounds{0, 0, top->pixels->width, top->pixels->height};
    if (!clientRect && window == top) {
        top->changed = bounds;  // its own frame too
        return;
    }
    const RECT area = clientRect ? *clientRect : ClientRectOf(*window);
    top->changed =
        Union(top->changed, Intersect(Offset(area, ClientOffsetInSurface(handle)), bounds));
}

// WaitForMessage calls this before it blocks and PeekMessageA when it finds nothing, so several
// paints handled in between reach the host together.
void PresentChangedSurfaces() {
    if (!host::Installed()) {
        return;
    }
    for (HWND handle : TopLevelWindows()) {
        Window* window = FindWindowRecord(handle);
        if (!window || !window->pixels || !window->surface) {
            continue;
        }
        // What drawing changed, and what must be shown again all the same (a window that
        // comes on screen, or whose host lost its pixels).
        std::vector<RECT> parts = window->pixels->TakeChangedParts();
        if (!IsEmpty(window->changed)) {
            parts.push_back(window->changed);
            // Cleared once taken, so that the next call does not show the same area again.
            window->changed = RECT{0, 0, 0, 0};
        }
        // Every host is handed parts inside the surface, and no empty one.
        const RECT whole{0, 0, window->pixels->width, window->pixels->height};
        // Clamping comes before the removal below: a part wholly outside the surface only becomes
        // empty here.
        for (RECT& part : parts) {
            part = Intersect(part, whole);
        }
        std::erase_if(parts, [](const RECT& part) { return IsEmpty(part); });
        if (!parts.empty()) {
            host::Current().PresentParts(window->surface, *window->pixels, parts);
        }
        ReportSurfaceButtons(*window);
    }
}

}  // namespace win32::user

using namespace win32::user;

// With a null handle `rect` is ignored and every top-level window is invalidated whole, its
// children with it.
BOOL WINAPI InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    if (!handle) {
        for (HWND top : TopLevelWindows()) {
            InvalidateWindow(top, nullptr, erase != FALSE);
        }
        return TRUE;
    }
    if (!IsWindow(handle)) {
        return FALSE;
    }
    InvalidateWindow(handle, rect, erase != FALSE);
    return TRUE;
}

// Paints pending regions at once by sending WM_PAINT, past the queue: the window first, then its
// children in the same order as FindPaintIn.
BOOL WINAPI UpdateWindow(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    if (!window) {
        return FALSE;
    }
    if (window->update.pending && IsWindowVisible(handle)) {
        SendMessageA(handle, WM_PAINT, 0, 0);
    }
    // The handler may have changed or destroyed windows, so `window` is not used after the send;
    // the children are asked for by handle, and each call looks its own record up again.
    const std::vector<HWND> children = ChildWindows(handle);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        UpdateWindow(*it);
    }
    return TRUE;
}

// Takes over the update region and opens a DC clipped to it. With nothing pending the area is
// empty, and so is the clip.
HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    Window* window = FindWindowRecord(handle);
    if (!window || !paint) {
        return nullptr;
    }
    const UpdateRegion region = window->update;
    window->update = UpdateRegion{};  // validated: a paint asked for now is a new one
    const RECT area = region.pending ? region.rect : RECT{0, 0, 0, 0};
    HDC dc = win32::gdi::OpenWindowDC(handle, ClientDrawTarget(handle, &area));
    bool erased = false;
    if (region.pending && region.erase && dc) {
        // The erase draws through the same DC, so it is clipped to the update area as well. A zero
        // answer means the handler did not erase; `fErase` then passes that on to the caller.
        erased = SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    }
    std::memset(paint, 0, sizeof(*paint));
    paint->hdc = dc;
    paint->fErase = region.pending && region.erase && !erased;
    paint->rcPaint = area;
    return dc;
}

// The update region is not touched here, since BeginPaint has already reset it; an invalidation
// made during the paint therefore survives.
BOOL WINAPI EndPaint(HWND /*handle*/, const PAINTSTRUCT* paint) {
    if (!paint) {
        return FALSE;
    }
    // What the paint changed, the surface has noted itself.
    win32::gdi::CloseWindowDC(paint->hdc);
    return TRUE;
}

// Unlike BeginPaint, this clips to the whole visible client and leaves the update region pending.
HDC WINAPI GetDC(HWND handle) {
    if (!IsWindow(handle)) {
        return nullptr;
    }
    return win32::gdi::OpenWindowDC(handle, ClientDrawTarget(handle));
}

int WINAPI ReleaseDC(HWND /*handle*/, HDC dc) {
    return win32::gdi::CloseWindowDC(dc) ? 1 : 0;
}
