/*
 * Works out which pixels of a box with elliptic corners fall on a given row. The constructor
 * clamps the corners to the box and derives their centres and radii; Row measures how far a row
 * lies beyond those centres and turns that into a sideways reach on the ellipse.
 */
#include "win32/gdi/rounded_box.h"

#include <algorithm>
#include <cmath>

namespace win32::gdi {

RoundedBox::RoundedBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                       std::int64_t cornerWidth, std::int64_t cornerHeight)
    : left_(left),
      top_(top),
      right_(right),
      bottom_(bottom),
      cornerWidth_(
          std::clamp<std::int64_t>(cornerWidth, 0, std::max<std::int64_t>(right - left, 0))),
      cornerHeight_(
          std::clamp<std::int64_t>(cornerHeight, 0, std::max<std::int64_t>(bottom - top, 0))) {
    if (Empty()) {
        return;
    }
    // A corner of width below 2 is square: it cuts nothing off.
    bool roundX = cornerWidth_ >= 2 && cornerHeight_ >= 2;
    double halfX = roundX ? (static_cast<double>(cornerWidth_) - 1) / 2 : 0;
    double halfY = roundX ? (static_cast<double>(cornerHeight_) - 1) / 2 : 0;
    // The extra quarter keeps the end rows: for a 10 x 10 ellipse at 0, row 0 has dy 4.5 and
    // radius 4.75, so dx is about 1.52 and the row is [3, 7). With radius 4.5 dx would be 0 and
    // the row empty.
    radiusX_ = roundX ? halfX + 0.25 : 0;
    radiusY_ = roundX ? halfY + 0.25 : 0;
    innerLeft_ = static_cast<double>(left_) + halfX;
    innerRight_ = static_cast<double>(right_ - 1) - halfX;
    innerTop_ = static_cast<double>(top_) + halfY;
    innerBottom_ = static_cast<double>(bottom_ - 1) - halfY;
}

RowSpan RoundedBox::Row(std::int64_t y) const {
    if (Empty() || y < top_ || y >= bottom_) {
        return {};
    }
    double row = static_cast<double>(y);
    double dy = std::max({0.0, innerTop_ - row, row - innerBottom_});
    double dx = 0;
    if (radiusY_ > 0) {
        double t = dy / radiusY_;
        if (t > 1) {
            return {};
        }
        dx = radiusX_ * std::sqrt(1 - t * t);
    }
    constexpr double kEpsilon = 1e-9;
    auto from = static_cast<std::int64_t>(std::ceil(innerLeft_ - dx - kEpsilon));
    auto to = static_cast<std::int64_t>(std::floor(innerRight_ + dx + kEpsilon)) + 1;
    return {std::max(from, left_), std::min(to, right_)};
}

RoundedBox RoundedBox::Inset(std::int64_t inset) const {
    // An inset past the middle collapses to an empty box instead of an inverted one, and the
    // constructor clamps corner sizes that went negative to 0.
    return RoundedBox(left_ + inset, top_ + inset, std::max(right_ - inset, left_ + inset),
                      std::max(bottom_ - inset, top_ + inset), cornerWidth_ - 2 * inset,
                      cornerHeight_ - 2 * inset);
}

}  // namespace win32::gdi
