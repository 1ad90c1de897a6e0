// Keyboard focus and the active top-level window.
#include <algorithm>

#include "win32/user/user_state.h"

namespace win32::user {
namespace {

// Activation and focus are two handles in the shared state, and LiveOrNull reads one whose window
// is gone as none. SetFocus first activates the target's top-level window, and ActivateWindow
// clears a focus that lies inside the window losing activation. Both store the new handle before
// sending messages. As handlers may change either handle, the state is checked again before the
// gaining window is told.
constexpr WPARAM kInactive = 0;  // WA_INACTIVE
constexpr WPARAM kActive = 1;    // WA_ACTIVE

HWND LiveOrNull(HWND handle) {
    return FindWindowRecord(handle) ? handle : nullptr;
}

bool CanBeActive(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    return window && !window->IsChild() && window->Visible() && window->Enabled() &&
           !window->destroying;
}

}  // namespace

void ActivateWindow(HWND handle) {
    auto& state = State();
    const Window* window = FindWindowRecord(handle);
    if (!window || window->IsChild() || window->destroying) {
        return;
    }
    // The z-order runs bottom to top, so the end is the front. This happens before the test for an
    // unchanged window: activating the active window still raises it.
    auto& z = state.zOrder;
    z.erase(std::remove(z.begin(), z.end(), handle), z.end());
    z.push_back(handle);
    if (window->surface && host::Installed()) {
        host::Current().RaiseSurface(window->surface);
    }
    const HWND previous = LiveOrNull(state.active);
    if (previous == handle) {
        return;
    }
    state.active = handle;
    if (previous) {
        SendMessageA(previous, WM_ACTIVATE, kInactive, reinterpret_cast<LPARAM>(handle));
        if (IsAncestorOrSelf(previous, state.focus)) {
            SetFocus(nullptr);
        }
    }
    // A handler of the messages above may have activated another window, which then stands.
    if (state.active == handle) {
        SendMessageA(handle, WM_ACTIVATE, kActive, reinterpret_cast<LPARAM>(previous));
    }
}

void FocusLeaving(HWND leaving) {
    if (IsAncestorOrSelf(leaving, State().focus)) {
        SetFocus(nullptr);
    }
}

void ActivateNextAfter(HWND leaving) {
    auto& state = State();
    HWND next = nullptr;
    // An owner that can be active comes first, otherwise the topmost suitable window. Windows
    // owned by the leaving one are passed over.
    HWND owner = OwnerOf(leaving);
    if (CanBeActive(owner)) {
        next = owner;
    } else {
        for (auto it = state.zOrder.rbegin(); it != state.zOrder.rend() && !next; ++it) {
            if (*it != leaving && OwnerOf(*it) != leaving && CanBeActive(*it)) {
                next = *it;
            }
        }
    }
    if (next) {
        ActivateWindow(next);
        return;
    }
    // With no successor, ActivateWindow does not run, so the focus and the deactivation message
    // are dealt with here.
    FocusLeaving(leaving);
    state.active = nullptr;
    SendMessageA(leaving, WM_ACTIVATE, kInactive, 0);
}

}  // namespace win32::user

using namespace win32::user;

HWND WINAPI SetFocus(HWND handle) {
    auto& state = State();
    const HWND previous = LiveOrNull(state.focus);
    if (!handle) {
        state.focus = nullptr;
        if (previous) {
            SendMessageA(previous, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    const Window* window = FindWindowRecord(handle);
    if (!window || window->destroying) {
        return nullptr;
    }
    if (handle == previous) {
        return previous;
    }
    const HWND top = TopLevelOf(handle);
    if (LiveOrNull(state.active) != top) {
        ActivateWindow(top);  // its WM_ACTIVATE may move the focus meanwhile
        if (!IsWindow(handle)) {
            return nullptr;
        }
    }
    // Read again, because activation may have moved the focus: WM_KILLFOCUS must go to the present
    // holder, while the caller still gets the one from the start.
    const HWND losing = LiveOrNull(state.focus);
    if (losing == handle) {
        return previous;
    }
    state.focus = handle;
    if (losing) {
        SendMessageA(losing, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    }
    if (state.focus == handle && IsWindow(handle)) {
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
    }
    return previous;
}

HWND WINAPI GetFocus() {
    return LiveOrNull(State().focus);
}

HWND WINAPI GetActiveWindow() {
    return LiveOrNull(State().active);
}
