// Drawing helpers shared by the dialog, the message box and the controls.
#include "win32/user/control_look.h"

#include <algorithm>

#include "win32/user/window_internal.h"

namespace win32::user {

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour, int width) {
    if (r.right - r.left <= 0 || r.bottom - r.top <= 0) {
        return;
    }
    // Keeps the strips inside the rectangle: a width of 9 on a 10 by 6 rectangle becomes 6 / 2 + 1
    // = 4. Strips may overlap, which does not show in one solid colour.
    width = std::max(1, std::min<int>(width, std::min(r.right - r.left, r.bottom - r.top) / 2 + 1));
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + width}, colour);
    FillSolid(dc, RECT{r.left, r.bottom - width, r.right, r.bottom}, colour);
    FillSolid(dc, RECT{r.left, r.top, r.left + width, r.bottom}, colour);
    FillSolid(dc, RECT{r.right - width, r.top, r.right, r.bottom}, colour);
}

// Right and bottom are exclusive, so the far edges are drawn one pixel back from them. From 0 to
// 10 the dots fall on 0, 2, 4, 6 and 8.
void FrameDotted(HDC dc, const RECT& r, COLORREF colour) {
    for (LONG x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, colour);
        SetPixel(dc, x, r.bottom - 1, colour);
    }
    for (LONG y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, colour);
        SetPixel(dc, r.right - 1, y, colour);
    }
}

HFONT ControlFont(HWND control) {
    if (HFONT own = WindowFont(control)) {
        return own;
    }
    return WindowFont(GetParent(control));
}

// The views point into `text`, which must outlive them. "a\r\nb" gives "a" and "b", a final '\n'
// adds an empty last line, and empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

// The width is that of the widest line. An empty line still adds a full cell height, so three
// lines at a height of 16 measure 48.
SIZE MeasureLines(HDC dc, const std::vector<std::string_view>& lines) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE total{0, 0};
    for (std::string_view line : lines) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
        total.cx = std::max(total.cx, size.cx);
        total.cy += metrics.tmHeight;
    }
    return total;
}

}  // namespace win32::user
