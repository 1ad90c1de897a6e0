// Host events become the thread's input: mouse messages for the deepest window under the
// cursor, key messages for the focus, close requests, activation, moves and exposures.
#include "win32/user/user_state.h"

namespace win32::user {
namespace {

constexpr WPARAM kLeftButton = 0x0001;  // MK_LBUTTON
constexpr DWORD kAltHeld = 1u << 29;
constexpr DWORD kWasDown = 1u << 30;
constexpr DWORD kReleasing = 1u << 31;

void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
    State().input.push_back(MSG{window, message, wParam, lParam, TickCount(), screen});
}

void Mouse(const host::InputEvent& event) {
    auto& state = State();
    if (event.kind == host::InputEvent::Kind::MouseDown) {
        state.leftButtonDown = true;
    } else if (event.kind == host::InputEvent::Kind::MouseUp) {
        state.leftButtonDown = false;
    }
    const HWND top = WindowOfSurface(event.surface);
    const POINT screen{event.x, event.y};
    HWND target = top ? DeepestWindowAt(top, screen) : nullptr;
    // A disabled window, or any window of a top-level window disabled by a modal dialog, gets
    // no mouse input at all.
    if (!target || !AcceptsInput(target)) {
        return;
    }
    UINT message = WM_MOUSEMOVE;
    if (event.kind == host::InputEvent::Kind::MouseDown) {
        message = WM_LBUTTONDOWN;
        if (GetActiveWindow() != top) {
            ActivateWindow(top);  // a click activates the window it lands on
            if (!AcceptsInput(target)) {
                return;
            }
        }
    } else if (event.kind == host::InputEvent::Kind::MouseUp) {
        message = WM_LBUTTONUP;
    }
    POINT client = screen;
    ScreenToClient(target, &client);
    // A press on the frame the layer draws (a non-client part) only activates the window.
    // Moves and releases there still go to it, so that a control holding the mouse sees them.
    const Window* record = FindWindowRecord(target);
    if (message == WM_LBUTTONDOWN && target == top && record) {
        const RECT area = ClientRectOf(*record);
        if (client.x < 0 || client.y < 0 || client.x >= area.right || client.y >= area.bottom) {
            return;
        }
    }
    QueueInput(target, message, state.leftButtonDown ? kLeftButton : 0,
               MAKELPARAM(client.x, client.y), screen);
}

void Key(const host::InputEvent& event) {
    auto& state = State();
    const bool down = event.kind == host::InputEvent::Kind::KeyDown;
    if (event.virtualKey == VK_MENU) {
        state.altDown = down;
    }
    HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    if (!target || !AcceptsInput(target)) {
        return;
    }
    const bool system = state.altDown || event.virtualKey == VK_MENU;
    DWORD bits = 1;  // repeat count
    if (state.altDown) {
        bits |= kAltHeld;
    }
    if (down && event.repeat) {
        bits |= kWasDown;
    }
    if (!down) {
        bits |= kWasDown | kReleasing;
    }
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    POINT cursor{};
    GetCursorPos(&cursor);
    QueueInput(target, message, event.virtualKey, static_cast<LPARAM>(bits), cursor);
}

// The host made a window active. A window disabled by its modal dialog hands that on to the
// dialog, as the platform does.
void Activated(HWND top) {
    if (!top) {
        return;
    }
    if (!IsWindowEnabled(top)) {
        HWND popup = nullptr;
        for (HWND other : TopLevelWindows()) {
            if (OwnerOf(other) == top && IsWindowVisible(other) && IsWindowEnabled(other)) {
                popup = other;
            }
        }
        top = popup;
    }
    if (top && IsWindowVisible(top)) {
        ActivateWindow(top);
    }
}

// The host's place is that of what it shows: the client and the frame the layer draws.
void Moved(HWND top, int shownX, int shownY) {
    Window* window = FindWindowRecord(top);
    if (!window) {
        return;
    }
    const POINT origin = ClientOriginOnScreen(top);
    const RECT frame = OwnFrameOf(*window);
    const LONG dx = shownX + frame.left - origin.x;
    const LONG dy = shownY + frame.top - origin.y;
    window->rect = RECT{window->rect.left + dx, window->rect.top + dy, window->rect.right + dx,
                        window->rect.bottom + dy};
}

}  // namespace

void TranslateHostEvent(const host::InputEvent& event) {
    using Kind = host::InputEvent::Kind;
    const HWND top = WindowOfSurface(event.surface);
    switch (event.kind) {
        case Kind::MouseMove:
        case Kind::MouseDown:
        case Kind::MouseUp:
            Mouse(event);
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            Key(event);
            break;
        case Kind::CloseRequest:
            if (top && AcceptsInput(top)) {
                PostMessageA(top, WM_CLOSE, 0, 0);
            }
            break;
        case Kind::QuitRequest:
            // The quit message ends every loop, a dialog's nested one included, so the
            // program ends even while a disabled window could not take a close request.
            PostQuitMessage(0);
            break;
        case Kind::Exposed:
            if (top) {
                MarkSurfaceChanged(top);
            }
            break;
        case Kind::Moved:
            Moved(top, event.x, event.y);
            break;
        case Kind::FocusGained:
            Activated(top);
            break;
    }
}

}  // namespace win32::user
