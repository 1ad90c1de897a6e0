/*
 * Turns a box, its corners and a pen width into two regions around one path, grown and shrunk by
 * half the pen, and tells row by row which pixels lie in each. The constructor does the geometry
 * once; Outer and Inner then ask Reach how far their region extends on a row and round to whole
 * pixels. Outer counts centres on its edge and Inner does not, so a pixel on the inner edge
 * belongs to the pen.
 */
#include "win32/gdi/pen_outline.h"

#include <algorithm>
#include <cmath>

namespace win32::gdi {
namespace {

constexpr double kEpsilon = 1e-9;

// How far a region reaches left and right of its rectangle on row y, or a negative value for a
// row it misses. `closed` says whether centres on the edge belong to it.
double Reach(double top, double bottom, double a, double b, double y, bool closed) {
    double beyond = std::max(top - y, y - bottom);  // rows past the rectangle; negative inside
    if (closed ? beyond > b + kEpsilon : beyond >= b - kEpsilon) {
        return -1;
    }
    // Level with the rectangle the ellipse has its full half-width; testing b here also keeps the
    // division below from dividing by zero.
    if (beyond <= 0 || b <= 0) {
        return a;
    }
    double t = beyond / b;
    // The tolerance above admits t slightly over 1, where the root would otherwise be NaN.
    return a * std::sqrt(std::max(0.0, 1 - t * t));
}

}  // namespace

PenOutline::PenOutline(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                       std::int64_t cornerWidth, std::int64_t cornerHeight, int penWidth) {
    if (left >= right || top >= bottom) {
        empty_ = true;
        return;
    }
    const double half = penWidth / 2.0;
    const double shift = penWidth % 2 == 0 ? 0.5 : 0;
    cornerWidth = std::clamp<std::int64_t>(cornerWidth, 0, right - left);
    cornerHeight = std::clamp<std::int64_t>(cornerHeight, 0, bottom - top);
    const bool round = cornerWidth >= 2 && cornerHeight >= 2;
    const double a = round ? (static_cast<double>(cornerWidth) - 1) / 2 : 0;
    const double b = round ? (static_cast<double>(cornerHeight) - 1) / 2 : 0;
    Region path{static_cast<double>(left) + a - shift,
                static_cast<double>(top) + b - shift,
                static_cast<double>(right - 1) - a - shift,
                static_cast<double>(bottom - 1) - b - shift,
                a,
                b};
    outer_ = path;
    outer_.a += half;
    outer_.b += half;
    inner_ = path;
    if (a > half && b > half) {
        inner_.a -= half;
        inner_.b -= half;
    } else {  // the inside's corners are square
        // The path's edges were moved in by a and b, so these are taken back out: a 10 x 10
        // square-cornered box at 0 with a 3-pixel pen gives 1.5 to 7.5, and Inner answers [2, 8).
        inner_ = Region{path.left + half - a,
                        path.top + half - b,
                        path.right - half + a,
                        path.bottom - half + b,
                        0,
                        0};
    }
    // For that same box the outer region spans -1.5 to 10.5, giving rows [-1, 11), 12 in all.
    top_ = static_cast<std::int64_t>(std::ceil(outer_.top - outer_.b - kEpsilon));
    bottom_ = static_cast<std::int64_t>(std::floor(outer_.bottom + outer_.b + kEpsilon)) + 1;
}

RowSpan PenOutline::Outer(std::int64_t y) const {
    if (empty_) {
        return {};
    }
    double reach =
        Reach(outer_.top, outer_.bottom, outer_.a, outer_.b, static_cast<double>(y), true);
    if (reach < 0) {
        return {};
    }
    return {static_cast<std::int64_t>(std::ceil(outer_.left - reach - kEpsilon)),
            static_cast<std::int64_t>(std::floor(outer_.right + reach + kEpsilon)) + 1};
}

RowSpan PenOutline::Inner(std::int64_t y) const {
    if (empty_) {
        return {};
    }
    double reach =
        Reach(inner_.top, inner_.bottom, inner_.a, inner_.b, static_cast<double>(y), false);
    if (reach < 0) {
        return {};
    }
    // Floor plus one and ceil step past a centre lying on the edge; a pen too wide for the box
    // yields left >= right, an empty row.
    return {static_cast<std::int64_t>(std::floor(inner_.left - reach + kEpsilon)) + 1,
            static_cast<std::int64_t>(std::ceil(inner_.right + reach - kEpsilon))};
}

}  // namespace win32::gdi
