// Where a top-level window's push buttons are, for the host: a host for fingers aims a tap that
// lands just beside a button at it. Told again only when they change (a dialog's buttons are
// there from its first paint and stay), and only the ones a click would press: shown, enabled,
// inside shown parents.
#include <algorithm>
#include <utility>
#include <vector>

#include "win32/user/user_state.h"

namespace win32::user {
namespace {

constexpr DWORD kButtonTypeMask = 0x0F;

bool IsPressablePushButton(const Window& window) {
    if (!window.Visible() || !window.Enabled() || !IsWindowOfClass(window.handle, "button")) {
        return false;
    }
    const DWORD type = window.style & kButtonTypeMask;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void CollectButtons(const Window& parent, std::vector<RECT>& buttons) {
    for (HWND handle : parent.children) {
        const Window* child = FindWindowRecord(handle);
        if (!child || !child->Visible()) {
            continue;
        }
        if (IsPressablePushButton(*child)) {
            const RECT client = ClientRectOf(*child);
            const POINT at = ClientOffsetInSurface(handle);
            buttons.push_back(RECT{client.left + at.x, client.top + at.y, client.right + at.x,
                                   client.bottom + at.y});
        }
        CollectButtons(*child, buttons);
    }
}

bool Same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    });
}

}  // namespace

void ReportSurfaceButtons(Window& top) {
    if (!top.surface || !host::Installed()) {
        return;
    }
    std::vector<RECT> buttons;
    CollectButtons(top, buttons);
    if (Same(buttons, top.buttonsReported)) {
        return;
    }
    top.buttonsReported = std::move(buttons);
    host::Current().SetSurfaceButtons(top.surface, top.buttonsReported.data(),
                                      top.buttonsReported.size());
}

}  // namespace win32::user
