// Rectangle, RoundRect and Ellipse: the figure's outline in the pen, its inside in the brush.
// A one-pixel pen (a thin outline: the figure's pixels with a side on its outside), and a
// PS_INSIDEFRAME pen of any width, keep the figure inside its box
// [left, right) x [top, bottom); a wider pen is centred on the outline (pen_outline.h), half of it
// outside the box. Without a pen a Rectangle's inside is one pixel narrower and lower.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "win32/gdi/canvas.h"
#include "win32/gdi/pen_outline.h"
#include "win32/gdi/rounded_box.h"

using namespace win32::gdi;

namespace {

// How a figure's pen lies on its box.
enum class PenPlace : std::int8_t { Inside, Centred };

// The rows of one figure relative to its box's top-left corner: per row what the pen and the
// brush cover together, and what the brush covers. A figure's rows depend only on its size,
// corners and pen, not on where it stands, and the board draws hundreds of equal bricks on every
// step: the last few are kept.
struct FigureKey {
    std::int64_t width = -1, height = -1, cornerWidth = 0, cornerHeight = 0, penWidth = 0;
    PenPlace place = PenPlace::Inside;
    bool operator==(const FigureKey&) const = default;
};

// Works the rows out from the geometry: box-relative rows [Top(), Bottom()).
class FigureRows {
public:
    FigureRows(const FigureKey& key, std::int64_t left, std::int64_t top)
        : centred_(key.place == PenPlace::Centred),
          thin_(key.penWidth == 1),
          box_(left, top, left + key.width, top + key.height, key.cornerWidth, key.cornerHeight),
          inset_(box_.Inset(key.penWidth)),
          outline_(left, top, left + key.width, top + key.height, key.cornerWidth, key.cornerHeight,
                   static_cast<int>(std::max<std::int64_t>(key.penWidth, 2))) {}

    std::int64_t Top() const { return centred_ ? outline_.Top() : box_.Top(); }
    std::int64_t Bottom() const { return centred_ ? outline_.Bottom() : box_.Bottom(); }
    RowSpan Outer(std::int64_t y) const { return centred_ ? outline_.Outer(y) : box_.Row(y); }
    RowSpan Inner(std::int64_t y) const {
        if (centred_) {
            return outline_.Inner(y);
        }
        if (!thin_) {
            return inset_.Row(y);
        }
        // A one-pixel outline is the figure's pixels that have a side on its outside: inside
        // are those whose four neighbours all belong to the figure.
        RowSpan row = box_.Row(y), above = box_.Row(y - 1), below = box_.Row(y + 1);
        return {std::max({row.left + 1, above.left, below.left}),
                std::min({row.right - 1, above.right, below.right})};
    }

private:
    bool centred_;
    bool thin_ = false;
    RoundedBox box_, inset_;
    PenOutline outline_;
};

struct FigureShape {
    FigureKey key;
    std::int64_t firstRow = 0;   // relative to the box's top
    std::vector<RowSpan> outer;  // relative to the box's left
    std::vector<RowSpan> inner;
};

constexpr std::int64_t kMostKeptRows = 1024;  // taller figures are worked out row by row

const FigureShape* KeptShape(const FigureKey& key) {
    if (key.height > kMostKeptRows) {
        return nullptr;
    }
    static std::array<FigureShape, 4> kept;
    static std::size_t next = 0;
    for (const FigureShape& shape : kept) {
        if (shape.key == key) {
            return &shape;
        }
    }
    FigureShape& shape = kept[next];
    next = (next + 1) % kept.size();
    FigureRows rows(key, 0, 0);
    shape = FigureShape{key, rows.Top(), {}, {}};
    for (std::int64_t y = rows.Top(); y < rows.Bottom(); ++y) {
        shape.outer.push_back(rows.Outer(y));
        shape.inner.push_back(rows.Inner(y));
    }
    return &shape;
}

RowSpan Shifted(RowSpan span, std::int64_t by) {
    return RowSpan{span.left + by, span.right + by};
}

BOOL DrawFigure(HDC handle, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom, std::int64_t cornerWidth, std::int64_t cornerHeight,
                bool shrinkWithoutPen) {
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
    if (pen.hollow && shrinkWithoutPen) {
        right = std::max(left, right - 1);
        bottom = std::max(top, bottom - 1);
    }
    if (left == right || top == bottom) {
        return TRUE;  // an empty box draws nothing, whatever the pen
    }

    const bool centred = !pen.hollow && !pen.insideFrame && pen.width > 1;
    const FigureKey key{right - left,
                        bottom - top,
                        cornerWidth,
                        cornerHeight,
                        pen.hollow ? 0 : pen.width,
                        centred ? PenPlace::Centred : PenPlace::Inside};
    const FigureShape* shape = KeptShape(key);
    std::optional<FigureRows> rows;  // worked out here only for a figure too tall to keep
    if (!shape) {
        rows.emplace(key, left, top);
    }
    std::int64_t figureTop = shape ? top + shape->firstRow : rows->Top();
    std::int64_t figureBottom =
        shape ? figureTop + static_cast<std::int64_t>(shape->outer.size()) : rows->Bottom();
    std::int64_t firstRow = std::max(figureTop, canvas.ClipTop());
    std::int64_t endRow = std::min(figureBottom, canvas.ClipBottom());
    for (std::int64_t y = firstRow; y < endRow; ++y) {
        const auto row = static_cast<std::size_t>(y - figureTop);
        RowSpan all = shape ? Shifted(shape->outer[row], left) : rows->Outer(y);
        RowSpan inside = shape ? Shifted(shape->inner[row], left) : rows->Inner(y);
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
    return DrawFigure(dc, left, top, right, bottom, 0, 0, true);
}

BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth,
                      int cornerHeight) {
    return DrawFigure(dc, left, top, right, bottom, cornerWidth, cornerHeight, false);
}

BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom) {
    std::int64_t width = static_cast<std::int64_t>(right) - left;
    std::int64_t height = static_cast<std::int64_t>(bottom) - top;
    return DrawFigure(dc, left, top, right, bottom, width < 0 ? -width : width,
                      height < 0 ? -height : height, false);
}
