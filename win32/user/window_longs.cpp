// GetWindowLongA/SetWindowLongA and the window text calls.
#include "win32/user/user_state.h"

using namespace win32::user;

namespace {

// Non-negative indices are the window's extra bytes: DWL_MSGRESULT for every window (dialog
// procedures set it), anything else only within what the class reserved.
bool ValidExtraIndex(const Window& window, int index) {
    // DWL_MSGRESULT is accepted before the class is looked at, so it works even for a class that
    // reserved no bytes. With 8 bytes reserved, index 4 passes and index 8 is refused, as are
    // negative indices that the callers' switches do not handle.
    return index == DWL_MSGRESULT ||
           (index >= 0 && window.windowClass && index < window.windowClass->windowExtraBytes);
}

}  // namespace

LONG WINAPI GetWindowLongA(HWND handle, int index) {
    const Window* window = FindWindowRecord(handle);
    // A stale handle, a refused index and a stored zero all read as 0, so the result alone cannot
    // tell them apart.
    if (!window) {
        return 0;
    }
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG>(window->procedure);
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG>(window->instance);
        case GWL_HWNDPARENT:
            // The two relations live in separate fields, and WS_CHILD decides which one is
            // reported.
            return reinterpret_cast<LONG>(window->IsChild() ? window->parent : window->owner);
        case GWL_ID:
            return window->id;
        case GWL_STYLE:
            return static_cast<LONG>(window->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(window->exStyle);
        case GWL_USERDATA:
            return window->userData;
        default:
            if (ValidExtraIndex(*window, index)) {
                // Extra values enter the map on their first write; find lets an unwritten one read
                // as 0 without adding an entry.
                auto found = window->extra.find(index);
                return found == window->extra.end() ? 0 : found->second;
            }
            return 0;
    }
}

LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value) {
    Window* window = FindWindowRecord(handle);
    if (!window) {
        return 0;
    }
    // The old value must be read before the switch overwrites it. Neither this call nor the switch
    // runs a window procedure, so the record pointer stays valid throughout.
    LONG previous = GetWindowLongA(handle, index);
    switch (index) {
        case GWL_WNDPROC:
            window->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_HINSTANCE:
            window->instance = reinterpret_cast<HINSTANCE>(value);
            break;
        case GWL_ID:
            window->id = static_cast<int>(value);
            break;
        case GWL_STYLE:
            // This replaces the whole word, including the visible, disabled and child bits that
            // the rest of the layer reads as window state. No message is sent and nothing is
            // invalidated, so to change one bit, start from the current style and ask for any
            // repaint separately.
            window->style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            window->exStyle = static_cast<DWORD>(value);
            break;
        case GWL_USERDATA:
            window->userData = value;
            break;
        default:
            // The check comes before the write because operator[] would create an entry for any
            // index.
            if (!ValidExtraIndex(*window, index)) {
                return 0;
            }
            window->extra[index] = value;
            break;
    }
    return previous;
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    if (!IsWindow(handle)) {
        return FALSE;
    }
    // Going through the message lets the window's own procedure react; a static control, for
    // example, repaints what lies under it.
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0 || !IsWindow(handle)) {
        return 0;
    }
    // The buffer already holds an empty string if the procedure answers WM_GETTEXT without writing
    // to it.
    buffer[0] = '\0';
    return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(bufferSize),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND handle) {
    return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}
