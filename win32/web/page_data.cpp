/*
 * Unpacks a rectangle of a surface into opaque canvas bytes, sizing the caller's buffer to fit, so
 * one buffer can serve call after call.
 */
#include "win32/web/page_data.h"

namespace win32::host {

void ToCanvasBytes(const Surface& pixels, const RECT& part, std::vector<std::uint8_t>& out) {
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    out.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* to = out.data();
    for (int y = part.top; y < part.bottom; ++y) {
        for (int x = part.left; x < part.right; ++x) {
            // Red is at bit 16: 0x00FF8040 goes out as FF, 80, 40, FF.
            const std::uint32_t p = pixels.At(x, y);
            *to++ = static_cast<std::uint8_t>(p >> 16);
            *to++ = static_cast<std::uint8_t>(p >> 8);
            *to++ = static_cast<std::uint8_t>(p);
            *to++ = 255;
        }
    }
}

}  // namespace win32::host
