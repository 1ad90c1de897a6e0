// The dialog manager's keys, as the platform's IsDialogMessage handles them: Tab and Shift+Tab
// move the focus among the tab stops (wrapping), the arrow keys move it within the focused
// control's group (Right and Down to the next, Left and Up to the previous, wrapping), Enter
// presses the focused push button (or the default button, or IDOK), Esc sends IDCANCEL. Space is
// the button's own: it presses the focused button when the key comes up. The default-button look
// follows the focus among push buttons, whichever key moved it.
#include <algorithm>

#include "win32/user/control_capture.h"
#include "win32/user/dialog_internal.h"
#include "win32/user/user_state.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

// Shift as the key messages report it; the dialogs need it only for Shift+Tab.
bool& ShiftHeld() {
    return State().shiftHeld;
}

void SendCommand(HWND dialog, int id, HWND control) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void MoveFocus(HWND dialog, HWND focus, bool backwards) {
    const std::vector<HWND> stops = TabStops(dialog);
    if (stops.empty()) {
        return;
    }
    const auto at = std::find(stops.begin(), stops.end(), focus);
    std::size_t next = 0;
    if (at == stops.end()) {
        next = backwards ? stops.size() - 1 : 0;
    } else {
        const std::size_t index = static_cast<std::size_t>(at - stops.begin());
        next = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
    }
    SetFocus(stops[next]);
}

// A group is a control with WS_GROUP (or the dialog's first control) and the controls after it
// up to the next WS_GROUP. The arrows skip what cannot take the focus: hidden or disabled
// controls, and static text.
bool TakesArrowFocus(HWND control) {
    const DWORD style = WindowStyle(control);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED) &&
           !(SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
}

void MoveFocusInGroup(HWND dialog, HWND focus, bool backwards) {
    const std::vector<HWND> children = ChildWindows(dialog);
    const auto at = std::find(children.begin(), children.end(), focus);
    if (at == children.end()) {
        return;
    }
    const auto index = static_cast<std::size_t>(at - children.begin());
    std::size_t first = index;
    while (first > 0 && !(WindowStyle(children[first]) & WS_GROUP)) {
        --first;
    }
    std::size_t end = index + 1;
    while (end < children.size() && !(WindowStyle(children[end]) & WS_GROUP)) {
        ++end;
    }
    const std::size_t size = end - first;
    for (std::size_t step = 1; step < size; ++step) {
        const std::size_t offset = backwards ? size - step : step;
        HWND candidate = children[first + (index - first + offset) % size];
        if (TakesArrowFocus(candidate)) {
            SetFocus(candidate);
            return;
        }
    }
}

void PressDefault(HWND dialog, HWND focus, LRESULT code) {
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) == DC_HASDEFID) {
        const int id = LOWORD(defaultId);
        HWND button = GetDlgItem(dialog, id);
        if (!button || IsWindowEnabled(button)) {
            SendCommand(dialog, id, button);
        }
        return;
    }
    SendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK));
}

bool HandleKey(HWND dialog, const MSG& message) {
    HWND focus = GetFocus();
    if (focus && TopLevelOf(focus) != dialog) {
        focus = nullptr;
    }
    const LRESULT code =
        focus && focus != dialog
            ? SendMessageA(focus, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message))
            : 0;
    if (code & DLGC_WANTALLKEYS) {
        return false;
    }
    switch (message.wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) {
                return false;
            }
            MoveFocus(dialog, focus, ShiftHeld());
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) {
                return false;
            }
            if (focus && focus != dialog) {
                MoveFocusInGroup(dialog, focus,
                                 message.wParam == VK_LEFT || message.wParam == VK_UP);
            }
            return true;
        case VK_RETURN:
            PressDefault(dialog, focus != dialog ? focus : nullptr, code);
            return true;
        case VK_ESCAPE:
            SendCommand(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
            return true;
        default:
            return false;
    }
}

}  // namespace

bool PreTranslateDialogMessage(HWND dialog, const MSG& message) {
    if ((message.message == WM_KEYDOWN || message.message == WM_KEYUP) &&
        message.wParam == VK_SHIFT) {
        ShiftHeld() = message.message == WM_KEYDOWN;
    }
    if (RouteToCapture(message)) {
        return true;
    }
    if (message.message == WM_KEYDOWN && message.hwnd && TopLevelOf(message.hwnd) == dialog) {
        return HandleKey(dialog, message);
    }
    return false;
}

}  // namespace win32::user
