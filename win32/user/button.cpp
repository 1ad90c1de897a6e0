// The "button" class: push buttons drawn flat and clean. A click (mouse up over the button
// after a mouse down on it, Space released while it has the focus, or BM_CLICK) sends
// WM_COMMAND with BN_CLICKED to the parent.
//
// The default-button look (the thicker border) goes with the keyboard focus among a dialog's
// push buttons, as on the platform: the focused push button shows it, and while the focus is on
// no push button the BS_DEFPUSHBUTTON shows it.
#include <map>

#include "win32/user/control_capture.h"
#include "win32/user/control_classes.h"
#include "win32/user/control_look.h"
#include "win32/user/user_state.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

// Input messages change a small record per button, held in the shared user state, and painting
// later reads that record together with the window style and the current focus. SetPushed joins
// the two halves: a changed flag invalidates the button, and WM_PAINT draws the result. Mouse,
// Space and BM_CLICK presses all end in one notification to the parent. A mouse press also takes
// the capture, so the move and release messages still arrive when the cursor has left the button.
constexpr DWORD kTypeMask = 0x0F;
constexpr WPARAM kLeftButton = 0x0001;  // MK_LBUTTON

std::map<HWND, ButtonState>& States() {
    return State().buttons;
}

// The first lookup creates the record with its default values, so creation needs no handler. A
// lookup after WM_NCDESTROY would put an erased record back.
ButtonState& StateOf(HWND button) {
    return States()[button];
}

bool IsPushButton(HWND window) {
    if (!IsWindowOfClass(window, "button")) {
        return false;
    }
    const DWORD type = WindowStyle(window) & kTypeMask;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// With OK as BS_DEFPUSHBUTTON and Cancel focused, Cancel gets true and OK false. Once the focus is
// on a static control, OK gets true again.
bool ShowsDefaultLook(HWND button) {
    const HWND focus = GetFocus();
    if (focus == button) {
        return true;
    }
    const bool focusOnSiblingButton =
        focus && GetParent(focus) == GetParent(button) && IsPushButton(focus);
    return (WindowStyle(button) & kTypeMask) == BS_DEFPUSHBUTTON && !focusOnSiblingButton;
}

// One focus change can alter the look of a third button, the BS_DEFPUSHBUTTON, so the siblings are
// repainted too. The last call covers a button whose type the loop skips.
void RepaintPushButtons(HWND button) {
    const HWND parent = GetParent(button);
    for (HWND sibling : ChildWindows(parent)) {
        if (IsPushButton(sibling)) {
            InvalidateRect(sibling, nullptr, FALSE);
        }
    }
    InvalidateRect(button, nullptr, FALSE);
}

// Only a real change invalidates, so a drag inside the button does not repaint it on every mouse
// move.
void SetPushed(HWND button, bool pushed) {
    ButtonState& state = StateOf(button);
    if (state.pushed != pushed) {
        state.pushed = pushed;
        InvalidateRect(button, nullptr, FALSE);
    }
}

// The parent handles this before the call returns and may destroy the button, so callers finish
// with their state first and touch nothing afterwards.
void Click(HWND button) {
    const HWND parent = GetParent(button);
    if (parent) {
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
}

// Captured coordinates can be negative, left of or above the client, so they are read as signed
// values. Right and bottom are exclusive: a width of 75 accepts x from 0 to 74.
bool Inside(HWND button, LPARAM lParam) {
    RECT client{};
    GetClientRect(button, &client);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void DrawLabel(HWND button, HDC dc, const RECT& face, bool pushed) {
    HFONT font = ControlFont(button);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(button) ? kText : kDisabledText);
    const std::string text = WindowText(button);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    const DWORD style = WindowStyle(button);
    LONG x = face.left + (face.right - face.left - size.cx) / 2;  // BS_CENTER, and the default
    // BS_CENTER is the BS_LEFT and BS_RIGHT bits together, so the masked value is compared whole;
    // testing one bit would take centred text for left-aligned. Centred, a 30-pixel label on a
    // 75-pixel face starts at 22, or 23 while pushed.
    if ((style & BS_CENTER) == BS_LEFT) {
        x = face.left + 4;
    } else if ((style & BS_CENTER) == BS_RIGHT) {
        x = face.right - 4 - size.cx;
    }
    LONG y = face.top + (face.bottom - face.top - size.cy) / 2;  // BS_VCENTER, and the default
    if ((style & BS_VCENTER) == BS_TOP) {
        y = face.top + 2;
    } else if ((style & BS_VCENTER) == BS_BOTTOM) {
        y = face.bottom - 2 - size.cy;
    }
    if (pushed) {
        ++x;
        ++y;
    }
    TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    if (previous) {
        SelectObject(dc, previous);
    }
}

void PaintButton(HWND button) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (!dc) {
        return;
    }
    RECT client{};
    GetClientRect(button, &client);
    const bool pushed = StateOf(button).pushed;
    const bool defaultLook = ShowsDefaultLook(button) && IsWindowEnabled(button);
    FillSolid(dc, client, pushed ? kButtonPressedFace : kButtonFace);
    // Pushed wins over the default look for the colour only; the width below still follows the
    // default look.
    const COLORREF border = pushed        ? kButtonPressedBorder
                            : defaultLook ? kDefaultButtonBorder
                                          : kButtonBorder;
    FrameSolid(dc, client, border, defaultLook ? 2 : 1);
    DrawLabel(button, dc, client, pushed);
    if (GetFocus() == button) {
        FrameDotted(dc, RECT{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3},
                    kFocusDots);
    }
    EndPaint(button, &paint);
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintButton(button);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers the whole button
        case WM_GETDLGCODE:
            // The dialog keys take either flag as the sign of a push button, which lets Enter
            // press the focused one.
            return DLGC_BUTTON |
                   ((WindowStyle(button) & kTypeMask) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                          : DLGC_UNDEFPUSHBUTTON);
        case WM_LBUTTONDOWN:
            SetFocus(button);
            StateOf(button).mouseTracking = true;
            CaptureMouse(button);
            SetPushed(button, true);
            return 0;
        case WM_MOUSEMOVE: {
            ButtonState& state = StateOf(button);
            if (state.mouseTracking) {
                if (wParam & kLeftButton) {
                    // Dragging off the button lifts it and dragging back presses it again, while
                    // tracking continues.
                    SetPushed(button, Inside(button, lParam));
                } else {  // released somewhere we never heard of
                    state.mouseTracking = false;
                    ReleaseMouse(button);
                    SetPushed(button, false);
                }
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            ButtonState& state = StateOf(button);
            if (!state.mouseTracking) {
                return 0;
            }
            state.mouseTracking = false;
            ReleaseMouse(button);
            // Decided before SetPushed, because state refers to the same record and pushed would
            // already be false.
            const bool click = state.pushed && Inside(button, lParam);
            SetPushed(button, false);
            if (click) {
                Click(button);
            }
            return 0;
        }
        case WM_KEYDOWN:
            // Bit 30 of lParam is set when the key was already down, which rules out auto-repeat
            // and a Space held since before the button got the focus.
            if (wParam == VK_SPACE && !StateOf(button).spaceDown && !(lParam & (1L << 30))) {
                StateOf(button).spaceDown = true;
                SetPushed(button, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && StateOf(button).spaceDown) {
                // Cleared before Click, whose handler may move the focus or run a nested loop.
                StateOf(button).spaceDown = false;
                SetPushed(button, false);
                Click(button);
            }
            return 0;
        case WM_SETFOCUS:
            RepaintPushButtons(button);
            return 0;
        case WM_KILLFOCUS: {
            ButtonState& state = StateOf(button);
            // Losing the focus cancels a Space press, so its later key-up sends no click. A mouse
            // press survives, since it depends on the capture.
            state.spaceDown = false;
            if (!state.mouseTracking) {
                SetPushed(button, false);
            }
            RepaintPushButtons(button);
            return 0;
        }
        case WM_ENABLE:
            InvalidateRect(button, nullptr, FALSE);
            return 0;
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcA(button, message, wParam, lParam);
            InvalidateRect(button, nullptr, FALSE);
            return result;
        }
        case BM_CLICK:
            Click(button);
            return 0;
        case BM_GETSTATE: {
            const ButtonState& state = StateOf(button);
            return (state.pushed ? BST_PUSHED : 0) | (GetFocus() == button ? BST_FOCUS : 0);
        }
        case BM_SETSTATE:
            SetPushed(button, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            Window* window = FindWindowRecord(button);
            if (window) {
                // Only the low 16 bits, the button's own styles, are replaced; WS_CHILD,
                // WS_VISIBLE and the like stay. For example, 0x50010000 with wParam 1 becomes
                // 0x50010001.
                window->style = (window->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
            }
            if (LOWORD(lParam)) {
                RepaintPushButtons(button);
            }
            return 0;
        }
        case WM_NCDESTROY:
            // Both steps drop what is keyed by this handle: a capture it may still hold, then its
            // record.
            ReleaseMouse(button);
            States().erase(button);
            return 0;
        default:
            return DefWindowProcA(button, message, wParam, lParam);
    }
}

}  // namespace

void RegisterButtonClass() {
    // The remaining fields stay zero: no window extra bytes are requested, as the state lives in
    // the map.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ButtonProc;
    windowClass.lpszClassName = "Button";
    RegisterSystemClass(windowClass);
}

}  // namespace win32::user
