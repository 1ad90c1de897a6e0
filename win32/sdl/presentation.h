// How the SDL host shows a window's pixels on the display: scaled by a whole factor with
// nearest-neighbour pixels (crisp on a HiDPI desktop), centred on black in a window larger than
// that (fullscreen). Inside the layer nothing is scaled: these turn layer pixels into display
// pixels and display points back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The scales a person may give, and how they are read: the command line's.
#include "win32/sdl/command_line.h"

namespace win32::host::sdl {

// The desktop's scale from an X resource database (its Xft.dpi, 96 per unit, the nearest whole
// factor with a half rounding down, at most kLargestScale); nullopt without a usable Xft.dpi.
std::optional<int> ScaleFromXResources(std::string_view resources);

// The largest whole factor (at least 1) at which width x height fits the area, and where the
// scaled picture's top-left corner lies when centred in it (0 where it does not fit).
struct Fit {
    int factor = 1;
    int left = 0;
    int top = 0;
    bool operator==(const Fit&) const = default;
};
Fit FitInto(int width, int height, int areaWidth, int areaHeight);

// Rounds towards minus infinity, so that a point left of or above a picture maps outside it.
int FloorDiv(int value, int divisor);

// Writes the rectangle (x, y, w, h) of `from` (rows of `fromStride` 0x00RRGGBB words), each
// pixel `factor` x `factor` times, as 0x00RRGGBB words at `to` (rows of `toStride` words; the
// rectangle's first scaled pixel first). The caller has clipped the rectangle to both.
void ScaleNearest(const std::uint32_t* from, int fromStride, int x, int y, int w, int h, int factor,
                  std::uint32_t* to, int toStride);

}  // namespace win32::host::sdl
