// FillRect: a rectangle of one brush colour, without the pen.
#include "win32/gdi/canvas.h"

using namespace win32::gdi;

int WINAPI FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = FindDC(handle);
    const BrushData* fill = FindObjectData<BrushData>(brush);
    if (!dc || !rect || !fill) {
        return 0;
    }
    if (!fill->hollow) {
        Canvas(*dc).FillBox(rect->left, rect->top, rect->right, rect->bottom,
                            win32::PixelFromColorRef(fill->colour));
    }
    return 1;
}
