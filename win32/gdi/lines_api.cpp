// Polyline and LineTo with the selected pen.
#include "win32/gdi/lines.h"

using namespace win32::gdi;

// Both calls look up the DC, take its selected pen and pass each segment to DrawLine through a
// Canvas; a hollow pen draws nothing but still succeeds. Polyline neither reads nor moves the DC's
// current position, while LineTo starts from it.
BOOL WINAPI Polyline(HDC handle, const POINT* points, int count) {
    DeviceContext* dc = FindDC(handle);
    if (!dc || !points || count < 2) {
        return FALSE;
    }
    const PenData& pen = SelectedPen(*dc);
    if (pen.hollow) {
        return TRUE;
    }
    Canvas canvas(*dc);
    std::uint32_t pixel = win32::PixelFromColorRef(pen.colour);
    for (int i = 1; i < count; ++i) {
        DrawLine(canvas, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen.width,
                 pixel);
    }
    return TRUE;
}

BOOL WINAPI LineTo(HDC handle, int x, int y) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        return FALSE;
    }
    const PenData& pen = SelectedPen(*dc);
    if (!pen.hollow) {
        Canvas canvas(*dc);
        DrawLine(canvas, dc->position.x, dc->position.y, x, y, pen.width,
                 win32::PixelFromColorRef(pen.colour));
    }
    // Set under a hollow pen too, and only after drawing, since the line starts from the old
    // position.
    dc->position = POINT{x, y};
    return TRUE;
}
