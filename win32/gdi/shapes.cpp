// Rectangle, RoundRect and Ellipse: the figure's outline in the pen (inside the box, as wide as
// the pen), its inside in the brush. The figure covers exactly [left, right) x [top, bottom), so
// a Rectangle drawn over any figure of the same box covers it completely.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "win32/gdi/canvas.h"
#include "win32/gdi/rounded_box.h"

using namespace win32::gdi;

namespace {

// The rows of a figure relative to its top-left corner: per row what the pen and what the brush
// cover. A figure's rows depend only on its size, corners and pen, not on where it stands, and
// the board draws hundreds of equal bricks on every step: the last few are kept.
struct FigureShape {
    std::int64_t width = -1, height = -1, cornerWidth = 0, cornerHeight = 0, penInset = 0;
    std::vector<RowSpan> outer;  // the whole figure
    std::vector<RowSpan> inner;  // inside the pen
};

constexpr std::int64_t kMostKeptRows = 1024;  // taller figures are worked out row by row

const FigureShape* KeptShape(std::int64_t width, std::int64_t height, std::int64_t cornerWidth,
                             std::int64_t cornerHeight, std::int64_t penInset) {
    if (height > kMostKeptRows) {
        return nullptr;
    }
    static std::array<FigureShape, 4> kept;
    static std::size_t next = 0;
    for (const FigureShape& shape : kept) {
        if (shape.width == width && shape.height == height && shape.cornerWidth == cornerWidth &&
            shape.cornerHeight == cornerHeight && shape.penInset == penInset) {
            return &shape;
        }
    }
    FigureShape& shape = kept[next];
    next = (next + 1) % kept.size();
    shape = FigureShape{width, height, cornerWidth, cornerHeight, penInset, {}, {}};
    RoundedBox outer(0, 0, width, height, cornerWidth, cornerHeight);
    RoundedBox inner = outer.Inset(penInset);
    for (std::int64_t y = 0; y < height; ++y) {
        shape.outer.push_back(outer.Row(y));
        shape.inner.push_back(inner.Row(y));
    }
    return &shape;
}

RowSpan Shifted(RowSpan span, std::int64_t by) {
    return RowSpan{span.left + by, span.right + by};
}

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

    const std::int64_t penInset = pen.hollow ? 0 : pen.width;
    const FigureShape* shape =
        KeptShape(right - left, bottom - top, cornerWidth, cornerHeight, penInset);
    RoundedBox outer(left, top, right, bottom, cornerWidth, cornerHeight);
    RoundedBox inner = outer.Inset(penInset);
    std::int64_t firstRow = std::max(top, canvas.ClipTop());
    std::int64_t endRow = std::min(bottom, canvas.ClipBottom());
    for (std::int64_t y = firstRow; y < endRow; ++y) {
        const auto row = static_cast<std::size_t>(y - top);
        RowSpan all = shape ? Shifted(shape->outer[row], left) : outer.Row(y);
        RowSpan inside = shape ? Shifted(shape->inner[row], left) : inner.Row(y);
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
