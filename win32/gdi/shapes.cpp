// Rectangle, RoundRect and Ellipse: the figure's outline in the pen (inside the box, as wide as
// the pen), its inside in the brush. The figure covers exactly [left, right) x [top, bottom), so
// a Rectangle drawn over any figure of the same box covers it completely.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "win32/gdi/canvas.h"
#include "win32/gdi/rounded_box.h"

using namespace win32::gdi;

namespace {

BOOL DrawFigure(HDC handle, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom, std::int64_t cornerWidth, std::int64_t cornerHeight) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        return FALSE;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    Canvas canvas(*dc);
    const PenData& pen = SelectedPen(*dc);
    const BrushData& brush = SelectedBrush(*dc);
    std::uint32_t penPixel = win32::PixelFromColorRef(pen.colour);
    std::uint32_t brushPixel = win32::PixelFromColorRef(brush.colour);

    RoundedBox outer(left, top, right, bottom, cornerWidth, cornerHeight);
    RoundedBox inner = pen.hollow ? outer : outer.Inset(pen.width);
    std::int64_t firstRow = std::max(outer.Top(), canvas.ClipTop());
    std::int64_t endRow = std::min(outer.Bottom(), canvas.ClipBottom());
    for (std::int64_t y = firstRow; y < endRow; ++y) {
        RowSpan all = outer.Row(y);
        RowSpan inside = inner.Row(y);
        inside.left = std::max(inside.left, all.left);
        inside.right = std::min(inside.right, all.right);
        if (inside.left >= inside.right) {
            if (!pen.hollow) {
                canvas.FillRow(y, all.left, all.right, penPixel);
            }
            continue;
        }
        if (!pen.hollow) {
            canvas.FillRow(y, all.left, inside.left, penPixel);
            canvas.FillRow(y, inside.right, all.right, penPixel);
        }
        if (!brush.hollow) {
            canvas.FillRow(y, inside.left, inside.right, brushPixel);
        }
    }
    return TRUE;
}

}  // namespace

BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return DrawFigure(dc, left, top, right, bottom, 0, 0);
}

BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth,
                      int cornerHeight) {
    return DrawFigure(dc, left, top, right, bottom, cornerWidth, cornerHeight);
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
    std::int64_t width = static_cast<std::int64_t>(right) - left;
    std::int64_t height = static_cast<std::int64_t>(bottom) - top;
    return DrawFigure(dc, left, top, right, bottom, width < 0 ? -width : width,
                      height < 0 ? -height : height);
}
