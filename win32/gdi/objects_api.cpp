// GetStockObject, CreatePen, CreateSolidBrush, CreateFontIndirectA and DeleteObject.
#include "win32/gdi/font_instance.h"
#include "win32/gdi/gdi_objects.h"

using namespace win32::gdi;

// Puts the Win32 object calls in front of the object table: each creator builds a pen, brush or
// font record, stores it through AddObject and returns the resulting handle.
HGDIOBJ WINAPI GetStockObject(int index) {
    return StockObject(index);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) {
        return nullptr;  // the game draws with solid pens only; other styles are not supported
    }
    // A width below 1, such as 0, becomes 1, and the mask drops the colour's top byte: 0x02112233
    // is kept as 0x112233.
    PenData pen{style == PS_NULL, width < 1 ? 1 : width, colour & 0xFFFFFFu,
                style == PS_INSIDEFRAME};
    return static_cast<HPEN>(AddObject(GdiObject{pen}));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    return static_cast<HBRUSH>(AddObject(GdiObject{BrushData{false, colour & 0xFFFFFFu}}));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont) {
    if (!logFont) {
        return nullptr;
    }
    FontData font{*logFont};
    // The copied name may fill the whole array, so the last place is forced to end it.
    font.logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    AwaitFontFileFor(font.logFont);
    return static_cast<HFONT>(AddObject(GdiObject{font}));
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return RemoveObject(object) ? TRUE : FALSE;
}
