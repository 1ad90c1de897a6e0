// The dialog manager's keys, as the platform's IsDialogMessage handles them: Tab and Shift+Tab
// move the focus among the tab stops (wrapping), Enter presses the focused push button (or the
// default button, or IDOK), Esc sends IDCANCEL. Space is the button's own: it presses the
// focused button when the key comes up.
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
