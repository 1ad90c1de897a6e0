// SetPixel and GetPixel: single pixels inside the DC's clip.
#include "win32/gdi/canvas.h"

using namespace win32::gdi;

// Both calls reach the pixel through a Canvas, so a point outside the clip gives CLR_INVALID just
// as an unknown DC does. SetPixel reads the old pixel only to learn whether the point is inside.
COLORREF WINAPI SetPixel(HDC handle, int x, int y, COLORREF colour) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        return CLR_INVALID;
    }
    Canvas canvas(*dc);
    std::uint32_t pixel = win32::PixelFromColorRef(colour & 0xFFFFFFu);
    std::uint32_t old = 0;
    if (!canvas.Get(x, y, old)) {
        return CLR_INVALID;  // outside the clip
    }
    // Widened before adding, so x + 1 cannot overflow.
    canvas.FillRow(y, x, static_cast<std::int64_t>(x) + 1, pixel);
    return colour & 0xFFFFFFu;
}

COLORREF WINAPI GetPixel(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    std::uint32_t pixel = 0;
    if (!dc || !Canvas(*dc).Get(x, y, pixel)) {
        return CLR_INVALID;
    }
    return win32::ColorRefFromPixel(pixel);
}
