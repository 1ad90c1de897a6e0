// The one figure behind Rectangle, RoundRect and Ellipse: a box with elliptic corners, as row
// spans. Pixel (x, y) belongs to the figure when its index point lies inside the outline that
// runs through the centres of the box's outermost pixels; the corner ellipses are a quarter
// pixel fuller than that so that an Ellipse keeps its top and bottom rows.
#pragma once

#include <cstdint>

namespace win32::gdi {

struct RowSpan {
    std::int64_t left = 0;   // inclusive
    std::int64_t right = 0;  // exclusive; left >= right means an empty row
};

class RoundedBox {
public:
    // The box [left, right) x [top, bottom) with corner ellipses cornerWidth x cornerHeight
    // (clamped to the box; below 2 a corner is square). The box must be normalised.
    RoundedBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::int64_t cornerWidth, std::int64_t cornerHeight);

    bool Empty() const { return left_ >= right_ || top_ >= bottom_; }
    std::int64_t Top() const { return top_; }
    std::int64_t Bottom() const { return bottom_; }
    RowSpan Row(std::int64_t y) const;
    // The same figure shrunk by `inset` pixels on every side (the inside of a pen outline).
    RoundedBox Inset(std::int64_t inset) const;

private:
    std::int64_t left_, top_, right_, bottom_;
    std::int64_t cornerWidth_, cornerHeight_;
    double radiusX_ = 0, radiusY_ = 0;       // corner ellipse semi-axes
    double innerLeft_ = 0, innerRight_ = 0;  // corner ellipse centres (pixel indices)
    double innerTop_ = 0, innerBottom_ = 0;
};

}  // namespace win32::gdi
