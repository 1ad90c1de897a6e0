// Creating and destroying windows, showing, enabling, and the family relations.
#include <algorithm>
#include <memory>
#include <new>

#include "win32/kernel/codepage.h"
#include "win32/user/icon.h"
#include "win32/user/user_state.h"

namespace win32::user {
namespace {

host::SurfaceSpec SpecFor(const Window& window) {
    RECT client = ClientRectOf(window);
    POINT origin = ClientOriginOnScreen(window.handle);
    // The host shows the client and the frame this layer draws around it (if any).
    const RECT frame = OwnFrameOf(window);
    host::SurfaceSpec setup;
    setup.titleUtf8 = Utf8FromGbk(window.text);
    setup.clientX = origin.x - frame.left;
    setup.clientY = origin.y - frame.top;
    setup.clientWidth = client.right + frame.left + frame.right;
    setup.clientHeight = client.bottom + frame.top + frame.bottom;
    setup.decorated = (window.style & WS_CAPTION) == WS_CAPTION;
    setup.closeBox = (window.style & WS_SYSMENU) != 0;
    setup.minimizeBox = (window.style & WS_MINIMIZEBOX) != 0;
    setup.maximizeBox = (window.style & WS_MAXIMIZEBOX) != 0;
    setup.sizable = (window.style & WS_THICKFRAME) != 0;
    if (const Window* owner = FindWindowRecord(window.owner)) {
        setup.owner = owner->surface;
    }
    return setup;
}

void Unlink(HWND window, HWND parent) {
    auto& state = State();
    auto drop = [window](std::vector<HWND>& list) {
        list.erase(std::remove(list.begin(), list.end(), window), list.end());
    };
    if (Window* record = FindWindowRecord(parent)) {
        drop(record->children);
    }
    drop(state.topLevels);
    drop(state.zOrder);
    auto forWindow = [window](const MSG& message) { return message.hwnd == window; };
    std::erase_if(state.posted, forWindow);
    std::erase_if(state.input, forWindow);
}

// What a shown top-level window hides of the windows below it. The host shows a window's client
// and its own frame (any other frame around it is the desktop's), so that is the part it covers.
struct Covered {
    RECT screen{0, 0, 0, 0};
    std::vector<HWND> below;  // the top-level windows under it, bottom first
};

Covered CoveredBy(HWND handle) {
    Covered covered;
    const Window* window = FindWindowRecord(handle);
    if (!window || window->IsChild() || !window->Visible()) {
        return covered;
    }
    const POINT origin = ClientOriginOnScreen(handle);
    const RECT client = ClientRectOf(*window);
    const RECT frame = OwnFrameOf(*window);
    covered.screen =
        RECT{origin.x - frame.left, origin.y - frame.top, origin.x + client.right + frame.right,
             origin.y + client.bottom + frame.bottom};
    const std::vector<HWND>& z = State().zOrder;
    covered.below.assign(z.begin(), std::find(z.begin(), z.end(), handle));
    return covered;
}

// The window has left the screen: what it covered shows again, so the windows below repaint
// that part with their background erased first, as the platform has them do.
void Uncover(const Covered& covered) {
    for (HWND other : covered.below) {
        const Window* window = FindWindowRecord(other);
        if (!window || !window->Visible() || window->destroying) {
            continue;
        }
        const POINT origin = ClientOriginOnScreen(other);
        const RECT inClient{covered.screen.left - origin.x, covered.screen.top - origin.y,
                            covered.screen.right - origin.x, covered.screen.bottom - origin.y};
        InvalidateWindow(other, &inClient, true);  // clipped to its client; nothing if apart
    }
}

}  // namespace

bool CreateHostSurface(Window& window) {
    if (!host::Installed()) {
        return true;
    }
    auto& host = host::Current();
    window.surface = host.CreateSurface(SpecFor(window));
    if (!window.surface) {
        return false;
    }
    if (window.windowClass) {
        ApplyClassIcon(window.windowClass->icon, window.surface);
    }
    if (window.Visible()) {
        host.ShowSurface(window.surface, true);
    }
    return true;
}

void DestroyHostSurface(Window& window) {
    if (window.surface && win32::host::Installed()) {
        host::Current().DestroySurface(window.surface);
    }
    window.surface = 0;
}

void StoreWindowText(HWND window, const char* text) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return;
    }
    record->text = text ? text : "";
    if (record->surface && win32::host::Installed()) {
        host::Current().SetSurfaceTitle(record->surface, Utf8FromGbk(record->text));
    }
}

namespace {

// Records a new window (and, for a top-level one, its pixels and its host surface) before
// any message is sent to it. Null when the host cannot make its surface; out of memory, nothing
// of it is left behind.
HWND AddWindowRecord(std::shared_ptr<const WindowClass> windowClass, DWORD style, DWORD exStyle,
                     LPCSTR windowName, int x, int y, int width, int height, HWND parent,
                     HWND owner, HMENU menu, HINSTANCE instance) {
    const bool child = (style & WS_CHILD) != 0;
    auto record = std::make_unique<Window>();
    Window& window = *record;
    window.handle = NewWindowHandle();
    window.windowClass = windowClass;
    window.procedure = windowClass->procedure;
    window.style = style & ~WS_VISIBLE;
    window.exStyle = exStyle;
    window.id = child ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
    window.instance = instance;
    window.parent = parent;
    window.owner = owner;
    window.rect = OuterRect(x, y, width, height);
    window.text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
    const HWND handle = window.handle;

    auto& state = State();
    const auto key = reinterpret_cast<std::uintptr_t>(handle);
    state.windows.emplace(key, std::move(record));
    try {
        if (child) {
            FindWindowRecord(parent)->children.push_back(handle);
        } else {
            window.pixels = NewTopLevelPixels(window);
            state.topLevels.push_back(handle);
            state.zOrder.push_back(handle);
            if (!CreateHostSurface(window)) {
                // No place on the screen: no window, and its procedure has seen nothing of it.
                Unlink(handle, nullptr);
                state.windows.erase(key);
                return nullptr;
            }
        }
    } catch (const std::bad_alloc&) {
        DestroyHostSurface(window);
        Unlink(handle, parent);
        state.windows.erase(key);
        throw;
    }
    return handle;
}

}  // namespace

}  // namespace win32::user

using namespace win32::user;

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    auto windowClass = ClassForCreation(className);
    if (!windowClass) {
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    HWND owner = nullptr;
    if (child ? !FindWindowRecord(parent) : (parent && !(owner = TopLevelOf(parent)))) {
        return nullptr;
    }
    if (!child && !(style & WS_POPUP)) {
        style |= WS_CAPTION | WS_CLIPSIBLINGS;  // an overlapped window always has a caption
        // Made no larger than its largest tracking size, as the platform's default
        // WM_GETMINMAXINFO gives it; pop-ups (dialogs, message boxes) keep theirs.
        const SIZE limited = LimitToScreen(SIZE{width, height});
        width = static_cast<int>(limited.cx);
        height = static_cast<int>(limited.cy);
    }
    const bool showAfterCreate = (style & WS_VISIBLE) != 0;

    HWND handle = nullptr;
    try {
        handle = AddWindowRecord(windowClass, style, exStyle, windowName, x, y, width, height,
                                 child ? parent : nullptr, owner, menu, instance);
    } catch (const std::bad_alloc&) {
        return nullptr;  // no memory for the window: the platform's failure, nothing sent
    }
    if (!handle) {
        return nullptr;
    }

    CREATESTRUCTA create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!FindWindowRecord(handle)) {
        return nullptr;  // the window destroyed itself while being created
    }
    if (showAfterCreate) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    Window* window = FindWindowRecord(handle);
    if (!window || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    const HWND parent = window->parent;
    const bool wasVisibleChild = window->IsChild() && window->Visible();
    // Before its owner is activated (and raised) in its place.
    const Covered covered = CoveredBy(handle);

    // Owned windows (a dialog of this window) go first, then the window leaves the screen.
    for (HWND other : TopLevelWindows()) {
        if (OwnerOf(other) == handle) {
            DestroyWindow(other);
        }
    }
    FocusLeaving(handle);
    if (State().active == handle) {
        ActivateNextAfter(handle);
    }

    // WM_DESTROY while the children still exist, then the children, then WM_NCDESTROY.
    SendMessageA(handle, WM_DESTROY, 0, 0);
    for (HWND child : ChildWindows(handle)) {
        DestroyWindow(child);
    }
    SendMessageA(handle, WM_NCDESTROY, 0, 0);

    KillTimersOf(handle);
    Unlink(handle, parent);
    auto& state = State();
    if (state.focus == handle) {
        state.focus = nullptr;
    }
    if (state.active == handle) {
        state.active = nullptr;
    }
    auto found = state.windows.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found != state.windows.end()) {
        DestroyHostSurface(*found->second);
        state.windows.erase(found);
    }
    if (wasVisibleChild) {
        const Window* parentRecord = FindWindowRecord(parent);
        if (parentRecord && !parentRecord->destroying) {
            InvalidateWindow(parent, nullptr, true);
        }
    }
    Uncover(covered);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
    Window* window = FindWindowRecord(handle);
    if (!window) {
        return FALSE;
    }
    const bool wasVisible = window->Visible();
    const bool show = showCommand != SW_HIDE;
    const bool topLevel = !window->IsChild();
    const Covered covered = !show && topLevel ? CoveredBy(handle) : Covered{};
    if (show != wasVisible) {
        SendMessageA(handle, WM_SHOWWINDOW, show, 0);
        window = FindWindowRecord(handle);
        if (!window) {
            return wasVisible;
        }
        if (show) {
            window->style |= WS_VISIBLE;
            InvalidateWindow(handle, nullptr, true);
            if (topLevel) {
                // Coming on screen it shows all its pixels once, those its paint leaves as
                // they were included.
                MarkSurfaceChanged(handle);
            }
            if (window->surface && win32::host::Installed()) {
                win32::host::Current().ShowSurface(window->surface, true);
            }
        } else {
            FocusLeaving(handle);
            window = FindWindowRecord(handle);
            if (!window) {
                return wasVisible;
            }
            window->style &= ~WS_VISIBLE;
            if (window->surface && win32::host::Installed()) {
                win32::host::Current().ShowSurface(window->surface, false);
            }
            if (topLevel) {
                Uncover(covered);
            }
            if (topLevel && State().active == handle) {
                ActivateNextAfter(handle);
            } else if (!topLevel) {
                InvalidateWindow(window->parent, nullptr, true);
            }
        }
    }
    if (show && topLevel && IsWindowEnabled(handle)) {
        ActivateWindow(handle);
    }
    return wasVisible;
}

BOOL WINAPI IsWindow(HWND handle) {
    return FindWindowRecord(handle) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    if (!window) {
        return FALSE;
    }
    for (; window; window = window->IsChild() ? FindWindowRecord(window->parent) : nullptr) {
        if (!window->Visible()) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL WINAPI IsWindowEnabled(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    return window && window->Enabled();
}

BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    Window* window = FindWindowRecord(handle);
    if (!window) {
        return FALSE;
    }
    const bool wasDisabled = !window->Enabled();
    if (wasDisabled != !enable) {
        if (enable) {
            window->style &= ~WS_DISABLED;
        } else {
            window->style |= WS_DISABLED;
            FocusLeaving(handle);  // a disabled window keeps no keyboard focus
        }
        SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

HWND WINAPI GetParent(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    if (!window) {
        return nullptr;
    }
    if (window->IsChild()) {
        return window->parent;
    }
    return (window->style & WS_POPUP) ? OwnerOf(handle) : nullptr;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    for (HWND child : ChildWindows(dialog)) {
        if (WindowId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND handle) {
    const Window* window = FindWindowRecord(handle);
    return window && window->IsChild() ? window->id : 0;
}
