// The DC's text and background attributes and its current position.
#include "win32/gdi/dc_table.h"

using namespace win32::gdi;

COLORREF WINAPI SetTextColor(HDC handle, COLORREF colour) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        return CLR_INVALID;
    }
    COLORREF previous = dc->textColour;
    // Only the low 24 bits are kept, so 0x02FF8040 is stored as 0xFF8040 and a stored colour
    // cannot be mistaken for CLR_INVALID when it is returned later.
    dc->textColour = colour & 0xFFFFFFu;
    return previous;
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF colour) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        return CLR_INVALID;
    }
    COLORREF previous = dc->backgroundColour;
    dc->backgroundColour = colour & 0xFFFFFFu;
    return previous;
}

int WINAPI SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = FindDC(handle);
    // An unknown mode leaves the DC unchanged; 0 is neither OPAQUE nor TRANSPARENT, so it cannot
    // pass for a previous mode.
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) {
        return 0;
    }
    int previous = dc->backgroundMode;
    dc->backgroundMode = mode;
    return previous;
}

int WINAPI SetTextCharacterExtra(HDC handle, int extra) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        // Zero is the default spacing, so it cannot signal failure here.
        return static_cast<int>(0x80000000u);  // the platform's failure value
    }
    int previous = dc->characterExtra;
    dc->characterExtra = extra;
    return previous;
}

BOOL WINAPI MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) {
        return FALSE;
    }
    // The old position is copied out before it is overwritten; a null pointer skips the copy.
    if (previous) {
        *previous = dc->position;
    }
    dc->position = POINT{x, y};
    return TRUE;
}
