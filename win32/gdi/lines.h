// Lines in the pen's width. A one-pixel line leaves out its last point (so joined lines meet
// without drawing the joint twice). A wider pen made by CreatePen has round ends and round joins:
// a wide line covers the pixels whose centres lie within half the pen's width of it, both end
// points included, so a 3-pixel line ends in the full 3 x 3 square around each end point.
#pragma once

#include <cstdint>

#include "win32/gdi/canvas.h"

namespace win32::gdi {

void DrawLine(Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              int width, std::uint32_t pixel);

}  // namespace win32::gdi
