// The hover frame: drawn straight onto the window, outside WM_PAINT, when the entry under the
// cursor changes to another entry.
#include "view/menu.h"

int highlightedEntry = 0;

static constexpr COLORREF HIGHLIGHT_COLOUR = RGB(0, 128, 0);
static constexpr COLORREF ERASING_COLOUR = RGB(0, 0, 0);

static int FrameTop(int entry) {
    return 50 * entry + 190;
}

// Off all entries, or on the same one, nothing is drawn: the last frame stays standing.
void TrackMenuHover(HWND window) {
    int entry = MenuHitTest(window);
    if (entry > 0 && entry != highlightedEntry) {
        HighlightMenuEntry(window, FrameTop(entry));
        highlightedEntry = entry;
    }
}

// The black frames wipe out an earlier green one by drawing over it in the background colour.
void HighlightMenuEntry(HWND window, int top) {
    for (int entry = MENU_START; entry <= MENU_QUIT; ++entry) {
        DrawEntryFrame(window, FrameTop(entry), ERASING_COLOUR);
    }
    DrawEntryFrame(window, top, HIGHLIGHT_COLOUR);
}

void DrawEntryFrame(HWND window, int top, COLORREF colour) {
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 3, colour);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    POINT outline[5] = {{335, top}, {460, top}, {460, top + 45}, {335, top + 45}, {335, top}};
    Polyline(dc, outline, 5);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}
