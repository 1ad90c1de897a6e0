// The outline of Rectangle, RoundRect and Ellipse in a wide pen that is centred on it.
//
// The outline runs through the centres of the box's outermost pixels, with quarter-ellipse
// corners of (cornerWidth - 1) / 2 by (cornerHeight - 1) / 2 pixels (none for a Rectangle). The
// pen covers the pixels whose centres lie within half the pen's width of it: half of the pen
// falls outside the box, half inside, and a 3-pixel pen makes a 10 x 10 brick 12 x 12 with a 6 x 6
// inside. A corner joins round: it is the quarter ellipse grown by half the pen outwards and
// shrunk by as much inwards (a square corner inside where the pen is wider than the corner).
// For an even width the outline runs half a pixel up and to the left of the centres, so the pen's
// extra pixel row lies outside on the top and left and inside on the bottom and right.
#pragma once

#include <cstdint>

#include "win32/gdi/rounded_box.h"

namespace win32::gdi {

class PenOutline {
public:
    // The box must be normalised; penWidth >= 2.
    PenOutline(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::int64_t cornerWidth, std::int64_t cornerHeight, int penWidth);

    // Every pixel the figure covers on row y, pen and inside.
    RowSpan Outer(std::int64_t y) const;
    // The pixels inside the pen on row y (the brush's).
    RowSpan Inner(std::int64_t y) const;
    // The rows the figure covers: [Top(), Bottom()).
    std::int64_t Top() const { return top_; }
    std::int64_t Bottom() const { return bottom_; }

private:
    // A rectangle of centres grown by an ellipse of semi-axes a x b.
    struct Region {
        double left = 0, top = 0, right = 0, bottom = 0, a = 0, b = 0;
    };
    Region outer_, inner_;
    bool empty_ = false;
    std::int64_t top_ = 0, bottom_ = 0;
};

}  // namespace win32::gdi
