// Window geometry: frames, client rectangles, screen and client coordinates, moving.
#include <algorithm>

#include "win32/user/control_look.h"
#include "win32/user/user_state.h"

namespace win32::user {
namespace {

// The frame and caption sizes of this layer's windows. A fixed (dialog) frame is 3 pixels and
// a sizing frame 4, so the program's window sizing (800 + SM_CXFRAME wide before adjusting for a
// fixed frame) gives it a client of 801 x 601.
constexpr int kSizingFrame = 4;
constexpr int kFixedFrame = 3;
constexpr int kBorder = 1;
// Counted in the top inset only, and only when the full WS_CAPTION mask is set.
constexpr int kCaption = 19;
// NonClientInsets knows nothing of menus: only AdjustWindowRect adds this height, when its caller
// says there is a menu.
constexpr int kMenuBar = 19;
// The default largest size of a captioned window (SM_CXMAXTRACK, WM_GETMINMAXINFO's maximum
// tracking size): the screen with a padded sizing frame on either side.
constexpr int kMaxTrackFrame = 6;

// Each call asks the host again and leaves the answer in State().screenSeen, which LimitToScreen
// reads later. Without a host the size is 0 x 0 and screenSeen keeps its former value.
SIZE ScreenAsked() {
    if (!win32::host::Installed()) {
        return SIZE{0, 0};
    }
    const SIZE screen = win32::host::Current().ScreenSize();
    State().screenSeen = screen;
    return screen;
}

// Copies the shared top left part row by row, because the two widths give different row starts:
// going from 100 to 80 pixels wide, row 2 starts at index 200 in the source and at 160 in the
// target, and 80 pixels are copied.
void CopySurfaceOverlap(const Surface& from, Surface& to) {
    const int width = std::min(from.width, to.width);
    for (int y = 0; y < std::min(from.height, to.height); ++y) {
        std::copy_n(&from.pixels[static_cast<std::size_t>(y) * from.width], width,
                    &to.pixels[static_cast<std::size_t>(y) * to.width]);
    }
}

// A top-level window's client changed size: new pixels (keeping what fits) and, as the host
// surface has a fixed size, a new host surface.
void ResizeTopLevel(Window& window) {
    auto pixels = NewTopLevelPixels(window);
    if (window.pixels) {
        CopySurfaceOverlap(*window.pixels, *pixels);
        // The copy has just written old pixels over the frame that NewTopLevelPixels drew, and
        // after a shrink old client pixels lie where the right and bottom frame belong, so the
        // frame is drawn again.
        DrawOwnFrame(window, *pixels);
    }
    window.pixels = pixels;
    window.changed = RECT{0, 0, pixels->width, pixels->height};
    if (window.surface) {
        DestroyHostSurface(window);
        CreateHostSurface(window);
    }
}

}  // namespace

SIZE LimitToScreen(SIZE window) {
    if (!win32::host::Installed() || !win32::host::Current().ScreenLimitsWindows()) {
        return window;
    }
    // The last size seen is enough here; the host is asked only if no size has been recorded yet.
    // A 1024 x 768 screen limits a window to 1036 x 780.
    const SIZE screen = State().screenSeen ? *State().screenSeen : ScreenAsked();
    return SIZE{std::min<LONG>(window.cx, screen.cx + 2 * kMaxTrackFrame),
                std::min<LONG>(window.cy, screen.cy + 2 * kMaxTrackFrame)};
}

// The part of the frame that is kept in the window's own pixels. WS_CAPTION is made of two bits,
// WS_BORDER and WS_DLGFRAME, so the whole mask must be compared: a top-level window with
// WS_DLGFRAME alone has no caption and gets 3 pixels on each side here.
RECT OwnFrameOf(const Window& window) {
    if (window.IsChild() || (window.style & WS_CAPTION) == WS_CAPTION) {
        return RECT{0, 0, 0, 0};
    }
    return NonClientInsets(window.style, window.exStyle);
}

void DrawOwnFrame(const Window& window, Surface& pixels) {
    const RECT frame = OwnFrameOf(window);
    if (frame.left <= 0 && frame.top <= 0 && frame.right <= 0 && frame.bottom <= 0) {
        return;
    }
    // The outermost ring in the frame's colour, the rest of it in the dialog's face.
    const std::uint32_t line = PixelFromColorRef(kDialogFrame);
    const std::uint32_t face = PixelFromColorRef(kDialogFace);
    // The first column of the right frame, and below it the first row of the bottom one: 206
    // pixels with a frame of 3 give 203, so columns 203 to 205 are painted.
    const int right = pixels.width - frame.right;
    const int bottom = pixels.height - frame.bottom;
    auto paint = [&](int y, int from, int to) {
        // Clamping keeps the writes inside a surface that is narrower than its frame, where
        // `right` can be negative.
        for (int x = std::max(from, 0); x < std::min(to, pixels.width); ++x) {
            const bool edge = x == 0 || y == 0 || x == pixels.width - 1 || y == pixels.height - 1;
            pixels.At(x, y) = edge ? line : face;
        }
    };
    for (int y = 0; y < pixels.height; ++y) {
        if (y < frame.top || y >= bottom) {
            paint(y, 0, pixels.width);
        } else {
            // Rows between the top and bottom frame get only their two side strips, which leaves
            // the client pixels as they were.
            paint(y, 0, frame.left);
            paint(y, right, pixels.width);
        }
    }
}

// The client plus its own frame: a 200 x 100 client without a caption but with a fixed frame gets
// 206 x 106 pixels, and its client starts at (3, 3). ClientOffsetInSurface must add the same frame
// to find it.
std::shared_ptr<Surface> NewTopLevelPixels(const Window& window) {
    const RECT client = ClientRectOf(window);
    const RECT frame = OwnFrameOf(window);
    auto pixels = std::make_shared<Surface>(client.right + frame.left + frame.right,
                                            client.bottom + frame.top + frame.bottom);
    DrawOwnFrame(window, *pixels);
    return pixels;
}

// The four fields are thicknesses, not coordinates. The widest frame wins, so the order of the
// tests matters: WS_CAPTION contains WS_DLGFRAME and alone gives {3, 22, 3, 3}, while adding
// WS_THICKFRAME gives {4, 23, 4, 4}.
RECT NonClientInsets(DWORD style, DWORD exStyle) {
    LONG frame = 0;
    if (style & WS_THICKFRAME) {
        frame = kSizingFrame;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        frame = kFixedFrame;
    } else if (style & WS_BORDER) {
        frame = kBorder;
    }
    const LONG caption = (style & WS_CAPTION) == WS_CAPTION ? kCaption : 0;
    return RECT{frame, frame + caption, frame, frame};
}

// A child's rectangle is relative to its parent's client, so the origins are summed up the parent
// chain. A captioned window with a fixed frame at (100, 50) has its client at (103, 72); a
// borderless child at (10, 20) in it starts at (113, 92). An unknown handle counts as (0, 0).
POINT ClientOriginOnScreen(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    if (!window) {
        return POINT{0, 0};
    }
    RECT insets = NonClientInsets(window->style, window->exStyle);
    POINT origin{window->rect.left + insets.left, window->rect.top + insets.top};
    if (window->IsChild()) {
        POINT parent = ClientOriginOnScreen(window->parent);
        origin.x += parent.x;
        origin.y += parent.y;
    }
    return origin;
}

// The screen position cancels out in the subtraction, leaving the distance from the top-level
// client plus the frame held in the pixels. The top-level window itself gets (0, 0) with a caption
// and (3, 3) with a bare fixed frame.
POINT ClientOffsetInSurface(HWND handle) {
    const HWND topLevel = TopLevelOf(handle);
    POINT origin = ClientOriginOnScreen(handle);
    POINT top = ClientOriginOnScreen(topLevel);
    const Window* window = FindWindowRecord(topLevel);
    const RECT frame = window ? OwnFrameOf(*window) : RECT{0, 0, 0, 0};
    return POINT{origin.x - top.x + frame.left, origin.y - top.y + frame.top};
}

HWND WindowOfSurface(host::SurfaceId surface) {
    for (HWND handle : State().topLevels) {
        const Window* window = FindWindowRecord(handle);
        // Zero means a window has no host surface, so looking up 0 must not match such a window.
        if (surface != 0 && window && window->surface == surface) {
            return handle;
        }
    }
    return nullptr;
}

// The caller must know that the point lies in `handle`, which is returned untested when no child
// contains it. A hidden child is passed over with everything inside it; a disabled one is still
// found.
HWND DeepestWindowAt(HWND handle, POINT screen) {
    for (HWND child : ChildWindows(handle)) {
        const Window* window = FindWindowRecord(child);
        if (!window || !window->Visible() || window->destroying) {
            continue;
        }
        RECT outer{};
        GetWindowRect(child, &outer);
        // Right and bottom edges are outside, so two children that touch never both contain a
        // point.
        if (screen.x >= outer.left && screen.x < outer.right && screen.y >= outer.top &&
            screen.y < outer.bottom) {
            // The first child hit settles the search, so the order of ChildWindows decides between
            // overlapping siblings.
            return DeepestWindowAt(child, screen);
        }
    }
    return handle;
}

}  // namespace win32::user

using namespace win32::user;

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    const Window* window = FindWindowRecord(handle);
    if (!window || !rect) {
        return FALSE;
    }
    *rect = ClientRectOf(*window);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    const Window* window = FindWindowRecord(handle);
    if (!window || !rect) {
        return FALSE;
    }
    *rect = window->rect;
    // Child rectangles are stored relative to the parent's client; callers get screen coordinates
    // for both kinds of window.
    if (window->IsChild()) {
        POINT parent = ClientOriginOnScreen(window->parent);
        rect->left += parent.x;
        rect->right += parent.x;
        rect->top += parent.y;
        rect->bottom += parent.y;
    }
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    if (!rect) {
        return FALSE;
    }
    // No extended style is passed in, so WS_EX_DLGMODALFRAME adds nothing. An 800 x 600 client at
    // (0, 0) with WS_CAPTION and a menu becomes {-3, -41, 803, 603}, the 41 being 3 + 19 + 19.
    RECT insets = NonClientInsets(style, 0);
    rect->left -= insets.left;
    rect->top -= insets.top + (menu ? kMenuBar : 0);
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

int WINAPI GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return ScreenAsked().cx;
        case SM_CYSCREEN:
            return ScreenAsked().cy;
        case SM_CXMAXTRACK:
            // The same limit that LimitToScreen applies, but from a fresh screen size.
            return ScreenAsked().cx + 2 * kMaxTrackFrame;
        case SM_CYMAXTRACK:
            return ScreenAsked().cy + 2 * kMaxTrackFrame;
        case SM_CYCAPTION:
            return kCaption;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return kBorder;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return kFixedFrame;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return kSizingFrame;
        default:
            return 0;
    }
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point || !win32::host::Installed()) {
        return FALSE;
    }
    *point = win32::host::Current().CursorPosition();
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND handle, LPPOINT point) {
    // ClientOriginOnScreen answers (0, 0) for an unknown handle, so without this check the call
    // would report success and leave the point unconverted.
    if (!point || !IsWindow(handle)) {
        return FALSE;
    }
    POINT origin = ClientOriginOnScreen(handle);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point) {
    if (!point || !IsWindow(handle)) {
        return FALSE;
    }
    POINT origin = ClientOriginOnScreen(handle);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    Window* window = FindWindowRecord(handle);
    if (!window) {
        return FALSE;
    }
    // Both old rectangles must be taken before window->rect is overwritten, as they decide which
    // messages are sent.
    const RECT oldClient = ClientRectOf(*window);
    const RECT oldRect = window->rect;
    window->rect = OuterRect(x, y, width, height);
    const RECT client = ClientRectOf(*window);
    const bool resized = client.right != oldClient.right || client.bottom != oldClient.bottom;
    const bool moved = oldRect.left != window->rect.left || oldRect.top != window->rect.top;
    if (!window->IsChild()) {
        if (resized) {
            ResizeTopLevel(*window);
        } else if (moved && window->surface && win32::host::Installed()) {
            // The surface begins at its own frame, not at the client: an uncaptioned fixed frame
            // at (100, 50) has its client at (103, 53) and its surface at (100, 50). With a
            // caption the surface starts at the client itself.
            POINT origin = ClientOriginOnScreen(handle);
            const RECT frame = OwnFrameOf(*window);
            win32::host::Current().MoveSurface(window->surface, origin.x - frame.left,
                                               origin.y - frame.top);
        }
    }
    // Copied now because the handlers of WM_MOVE and WM_SIZE may destroy the window, after which
    // `window` must not be used.
    const HWND parent = window->parent;
    const bool child = window->IsChild();
    const bool visibleChild = child && window->Visible();
    if (moved) {
        POINT origin = ClientOriginOnScreen(handle);
        if (child) {
            // WM_MOVE carries the client origin in the parent's client coordinates for a child, in
            // screen coordinates for a top-level window.
            ScreenToClient(parent, &origin);
        }
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (resized) {
        SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    }
    // Looked up afresh after the messages; null if a handler destroyed the window. A class with a
    // redraw style is invalidated after a resize even when `repaint` is FALSE.
    const Window* record = FindWindowRecord(handle);
    const bool redrawWhole = resized && record && record->windowClass &&
                             (record->windowClass->style & (CS_HREDRAW | CS_VREDRAW));
    if ((repaint || redrawWhole) && IsWindow(handle)) {
        InvalidateWindow(handle, nullptr, true);
        // The parent has to repaint the area the child has left.
        if (visibleChild) {
            InvalidateWindow(parent, nullptr, true);
        }
    }
    return TRUE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The layer has one cursor, the arrow, which the host shows anyway.
    if (!instance && name == IDC_ARROW) {
        // A fixed nonnull value: nothing is allocated, and repeated loads give the same handle.
        return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x7F000001));
    }
    return nullptr;
}
