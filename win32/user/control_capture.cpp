// The control that holds the mouse, and mouse messages redirected to it.
#include "win32/user/control_capture.h"

#include "win32/user/user_state.h"

namespace win32::user {
namespace {

HWND& Holder() {
    return State().mouseHolder;
}

bool IsMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
}

}  // namespace

void CaptureMouse(HWND control) {
    Holder() = control;
}

void ReleaseMouse(HWND control) {
    if (Holder() == control) {
        Holder() = nullptr;
    }
}

HWND MouseCapture() {
    if (Holder() && !IsWindow(Holder())) {
        Holder() = nullptr;
    }
    return Holder();
}

bool RouteToCapture(const MSG& message) {
    const HWND holder = MouseCapture();
    if (!holder || message.hwnd == holder || !IsMouseMessage(message.message)) {
        return false;
    }
    POINT point = message.pt;  // screen coordinates of the event
    ScreenToClient(holder, &point);
    SendMessageA(holder, message.message, message.wParam, MAKELPARAM(point.x, point.y));
    return true;
}

}  // namespace win32::user
