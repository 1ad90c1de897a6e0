// DefWindowProcA, SendMessageA and CallWindowProcA.
#include <algorithm>
#include <cstring>

#include "win32/user/user_state.h"

using namespace win32::user;

namespace {

// Supplies the fallback behaviour for messages a window procedure does not handle, and the two
// ways of calling a procedure directly. Closing runs as a chain: Alt+F4 becomes WM_SYSCOMMAND on
// the top-level window, that becomes WM_CLOSE, and WM_CLOSE destroys the window. The first two
// steps go through SendMessageA, so a window's own procedure can step in before the default acts.
// Text and font live in the window's record, and a window without a record gets 0 for every
// message.
constexpr WPARAM kInactive = 0;       // WA_INACTIVE
constexpr LPARAM kAltHeld = 1 << 29;  // the context bit of a key message

// WM_ERASEBKGND: the client in the class brush; 0 (not erased) when the class has none.
LRESULT EraseBackground(HWND window, HDC dc) {
    const Window* record = FindWindowRecord(window);
    HBRUSH brush = record && record->windowClass ? record->windowClass->background : nullptr;
    RECT client{};
    if (!brush || !GetClientRect(window, &client)) {
        return 0;
    }
    return FillRect(dc, &client, brush) ? 1 : 0;
}

// Returns the characters copied, without the terminator. A bufferSize of 5 and the text "Hello"
// give "Hell", a zero byte and the result 4.
LRESULT CopyText(HWND window, WPARAM bufferSize, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || bufferSize == 0) {
        return 0;
    }
    const std::string text = WindowText(window);
    // The zero size was turned away above, so the subtraction cannot wrap round to a huge count.
    const std::size_t count = std::min<std::size_t>(text.size(), bufferSize - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
    return static_cast<LRESULT>(count);
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = FindWindowRecord(window);
    if (!record) {
        return 0;
    }
    switch (message) {
        case WM_NCCREATE:
            // Zero here would tell the creator to give up the window.
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_ERASEBKGND:
            return EraseBackground(window, reinterpret_cast<HDC>(wParam));
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_SETTEXT:
            StoreWindowText(window, reinterpret_cast<const char*>(lParam));
            return TRUE;
        case WM_GETTEXT:
            return CopyText(window, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(record->text.size());
        case WM_SETFONT:
            record->font = reinterpret_cast<HFONT>(wParam);
            // The low word of lParam is the redraw flag; the dialog code passes FALSE because its
            // windows are still hidden.
            if (LOWORD(lParam)) {
                InvalidateRect(window, nullptr, TRUE);
            }
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(record->font);
        case WM_ACTIVATE:
            // An activated window takes the focus unless it already holds it in a child.
            if (LOWORD(wParam) != kInactive && TopLevelOf(GetFocus()) != window) {
                SetFocus(window);
            }
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (lParam & kAltHeld)) {
                // The key may arrive at a focused child, but it is the top-level window that has
                // to close.
                SendMessageA(TopLevelOf(window), WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are not part of the command: 0xF063 masks to 0xF060, which is
            // SC_CLOSE.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                SendMessageA(window, WM_CLOSE, 0, 0);
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = WindowProcedure(window);
    // A window with no procedure answers 0, which a caller cannot tell from a procedure's own 0.
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}
