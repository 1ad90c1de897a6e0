// The web host's plain parts, on the desktop: the canvas bytes of a surface part.
#include "win32/web/page_data.h"

#include <gtest/gtest.h>

namespace {

using win32::host::ToCanvasBytes;

TEST(WebPageData, CanvasBytesAreRgbaOfThePartRowByRow) {
    win32::Surface surface(3, 2);
    surface.At(0, 0) = 0x112233;
    surface.At(1, 0) = 0x445566;
    surface.At(2, 0) = 0xFF0000;
    surface.At(1, 1) = 0x00FF00;
    surface.At(2, 1) = 0x0000FF;
    std::vector<std::uint8_t> bytes;
    ToCanvasBytes(surface, RECT{1, 0, 3, 2}, bytes);
    const std::vector<std::uint8_t> expected = {0x44, 0x55, 0x66, 255, 0xFF, 0, 0,    255,
                                                0,    0xFF, 0,    255, 0,    0, 0xFF, 255};
    EXPECT_EQ(bytes, expected);
}

}  // namespace
