// What the web host hands the page, in the page's terms; plain C++, tested on the desktop too.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/host/surface.h"

namespace win32::host {

// The canvas's pixel order for a part of a surface: R, G, B, 255 per pixel, row by row. `part`
// must lie inside the surface.
void ToCanvasBytes(const Surface& pixels, const RECT& part, std::vector<std::uint8_t>& out);

}  // namespace win32::host
