// The "static" class: text (SS_LEFT, SS_CENTER, SS_RIGHT; lines split at '\n') in the control's
// font, drawn transparently over whatever its parent painted underneath.
#include "win32/user/control_classes.h"
#include "win32/user/control_look.h"
#include "win32/user/window_internal.h"

namespace win32::user {
namespace {

// The alignment is the low two bits of the style. A value that is neither SS_CENTER nor SS_RIGHT
// is drawn from the left edge.
constexpr DWORD kAlignMask = 0x03;

void PaintStatic(HWND control) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    if (!dc) {
        return;
    }
    RECT client{};
    GetClientRect(control, &client);
    HFONT font = ControlFont(control);
    // The previous font is kept so that it can be selected back before EndPaint closes the DC.
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(control) ? kText : kDisabledText);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const std::string text = WindowText(control);
    const DWORD align = WindowStyle(control) & kAlignMask;
    LONG y = 0;
    for (std::string_view line : SplitLines(text)) {
        SIZE size{0, 0};
        // Each line is measured and aligned on its own. In a client 100 wide, a line of 40 starts
        // at 30 when centred and at 60 when right-aligned; one wider than the client gets a
        // negative x and loses its start.
        GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
        LONG x = 0;
        if (align == SS_CENTER) {
            x = (client.right - size.cx) / 2;
        } else if (align == SS_RIGHT) {
            x = client.right - size.cx;
        }
        TextOutA(dc, x, y, line.data(), static_cast<int>(line.size()));
        y += metrics.tmHeight;
    }
    if (previous) {
        SelectObject(dc, previous);
    }
    EndPaint(control, &paint);
}

// What lies under a transparent control is the parent's: a change repaints the parent there
// (and the control after it).
void RepaintUnder(HWND control) {
    const HWND parent = GetParent(control);
    RECT rect{};
    if (!parent || !GetWindowRect(control, &rect)) {
        return;
    }
    // GetWindowRect answers in screen coordinates, while InvalidateRect wants the parent's client
    // coordinates.
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ScreenToClient(parent, &topLeft);
    ScreenToClient(parent, &bottomRight);
    const RECT inParent{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    InvalidateRect(parent, &inParent, TRUE);
}

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintStatic(control);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // transparent: the parent's background shows through
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETTEXT: {
            // The default procedure handles the new text first; the repaint requested afterwards
            // reads it through WindowText.
            const LRESULT result = DefWindowProcA(control, message, wParam, lParam);
            RepaintUnder(control);
            return result;
        }
        case WM_SETFONT:
            // The redraw flag in the low word of `lParam` is withheld from the default procedure
            // and honoured here, since a redraw has to include the parent.
            DefWindowProcA(control, message, wParam, 0);
            if (LOWORD(lParam)) {
                RepaintUnder(control);
            }
            return 0;
        // PaintStatic picks the text colour by the enabled state, so a change of state needs a
        // repaint.
        case WM_ENABLE:
            RepaintUnder(control);
            return 0;
        default:
            return DefWindowProcA(control, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStaticClass() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = StaticProc;
    windowClass.lpszClassName = "Static";
    RegisterSystemClass(windowClass);
}

}  // namespace win32::user
