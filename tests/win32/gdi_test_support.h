// A bare surface with a DC on it, for drawing tests that need no window.
#pragma once

#include <memory>

#include "win32/gdi/device_context.h"

namespace gdi_test {

struct SurfaceDC {
    std::shared_ptr<win32::Surface> surface;
    HDC dc = nullptr;

    SurfaceDC(int width, int height, std::uint32_t fill = 0, RECT clip = {0, 0, -1, -1},
              POINT origin = {0, 0})
        : surface(std::make_shared<win32::Surface>(width, height, fill)) {
        if (clip.right < 0) {
            clip = RECT{0, 0, width, height};
        }
        dc = win32::gdi::OpenWindowDC(nullptr, win32::gdi::DrawTarget{surface, origin, clip});
    }
    ~SurfaceDC() { win32::gdi::CloseWindowDC(dc); }
    SurfaceDC(const SurfaceDC&) = delete;
    SurfaceDC& operator=(const SurfaceDC&) = delete;

    std::uint32_t At(int x, int y) const { return surface->At(x, y); }
    // How many pixels inside [left, right) x [top, bottom) have `pixel`.
    int Count(std::uint32_t pixel, RECT box) const {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                n += surface->Contains(x, y) && surface->At(x, y) == pixel;
            }
        }
        return n;
    }
    int CountOutside(std::uint32_t pixel, RECT box) const {
        return Count(pixel, RECT{0, 0, surface->width, surface->height}) - Count(pixel, box);
    }
};

}  // namespace gdi_test
