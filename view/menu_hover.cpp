// The hover frame: drawn straight onto the window, outside WM_PAINT, when the entry under the
// cursor changes to another entry.
#include "view/menu.h"

int highlightedEntry = 0;

void DrawEntryFrame(HWND window, int top, COLORREF colour) {
    const RECT frame = MenuFrameAt(top);
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 3, colour);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    POINT outline[5] = {{frame.left, frame.top},
                        {frame.right, frame.top},
                        {frame.right, frame.bottom},
                        {frame.left, frame.bottom},
                        {frame.left, frame.top}};
    Polyline(dc, outline, 5);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

// The black frames wipe out an earlier green one by drawing over it in the background colour.
static void HighlightMenuEntry(HWND window, int top) {
    for (const MenuItem& item : MENU_ITEMS) {
        DrawEntryFrame(window, item.frame.top, MENU_ERASING_COLOUR);
    }
    DrawEntryFrame(window, top, MENU_HIGHLIGHT_COLOUR);
}

// Off all entries, or on the same one, nothing is drawn: the last frame stays standing.
void TrackMenuHover(HWND window) {
    int entry = MenuHitTest(window);
    if (entry > 0 && entry != highlightedEntry) {
        HighlightMenuEntry(window, MenuItemOf(entry).frame.top);
        highlightedEntry = entry;
    }
}
