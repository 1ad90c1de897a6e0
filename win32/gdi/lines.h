// Lines in the pen's width. A one-pixel line leaves out its last point (so joined lines meet
// without drawing the joint twice); a wider line is the path of a pen-sized square, square-ended
// and including both end points, so joined wide lines cover their corners.
#pragma once

#include <cstdint>

#include "win32/gdi/canvas.h"

namespace win32::gdi {

void DrawLine(Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              int width, std::uint32_t pixel);

}  // namespace win32::gdi
