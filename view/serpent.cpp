// Green rounded squares for the serpent, and a black square over the cell its tail has left.
// Nothing erases the window between ticks, so the serpent stays on the screen until an erasing
// repaint wipes it.
#include "view/serpent.h"

#include "game/game_state.h"

// Its own device context; the same 3-pixel pen with square corners covers the green square
// drawn there completely.
static void PaintTrailingCell(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 3, TRAILING_CELL_COLOUR);
    HBRUSH brush = CreateSolidBrush(TRAILING_CELL_COLOUR);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    Rectangle(dc, x, y, x + CELL_SIZE, y + CELL_SIZE);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

// Cells 0 to `length`, the trailing cell included, then the black square over the trailing
// cell. Drawn before the tick's move: the screen shows where the last move left the serpent.
void DrawSerpent(HWND window) {
    const Serpent& serpent = gameState.serpent;
    int trailing = TrailingIndex(serpent);
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 3, SERPENT_OUTLINE);
    HBRUSH brush = CreateSolidBrush(SERPENT_FILL);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    for (int i = 0; i <= trailing; ++i) {
        const CellPos& cell = serpent.cells[i];
        RoundRect(dc, cell.x, cell.y, cell.x + CELL_SIZE, cell.y + CELL_SIZE, 3, 3);
    }
    PaintTrailingCell(window, serpent.cells[trailing].x, serpent.cells[trailing].y);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}
