// A window's pixels: what the window shows, kept between paints until something draws over it.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/win32.h"

namespace win32 {

// Pixels are 0x00RRGGBB (the layout an XRGB8888 screen surface takes directly), row-major,
// top row first. COLORREF (0x00BBGGRR) converts with the two helpers below.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h, std::uint32_t fill = 0)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0), fill) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // Pixels [left, right) of row y have taken new values (GDI notes every change it makes).
    void NoteChanged(int y, int left, int right);
    // The parts changed since the last call, as few rectangles (runs of changed rows), and
    // forgets them. A repaint that draws what is already there leaves nothing to show.
    std::vector<RECT> TakeChangedParts();

private:
    struct RowChange {
        int left = 0;
        int right = 0;  // left >= right: the row is unchanged
    };
    std::vector<RowChange> changedRows_;  // one per row once anything has changed
    int firstChangedRow_ = 0;
    int endChangedRow_ = 0;  // rows [first, end) may hold changes; empty when equal
};

constexpr std::uint32_t PixelFromColorRef(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF ColorRefFromPixel(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

}  // namespace win32
