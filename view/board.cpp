// Grey rounded bricks for the border and the walls, a red disc for the food.
#include "view/board.h"

static void DrawBrick(HDC dc, int x, int y) {
    RoundRect(dc, x, y, x + CELL_SIZE, y + CELL_SIZE, 3, 3);
}

// The last brick of each run starts at the client's edge and falls outside it; the right column
// and the bottom row sit at right - 10 and bottom - 10, off the grid for odd sizes.
static void DrawBorder(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    for (int i = 0; i <= client.right / CELL_SIZE; ++i) {
        int x = CELL_SIZE * i;
        DrawBrick(dc, x, 0);
        DrawBrick(dc, x, client.bottom - CELL_SIZE);
    }
    for (int j = 0; j <= client.bottom / CELL_SIZE; ++j) {
        int y = CELL_SIZE * j;
        DrawBrick(dc, 0, y);
        DrawBrick(dc, client.right - CELL_SIZE, y);
    }
}

// With the brick pen and brush that PaintBoard has selected.
static void DrawBrickRun(HDC dc, const PixelSegment& segment) {
    for (const CellPos& brick : BrickRun(segment)) {
        DrawBrick(dc, brick.x, brick.y);
    }
}

static void DrawWalls(HWND window, HDC dc, const LevelLayout* levels, int levelIndex) {
    ClientRect client = ClientRectOf(window);
    for (int slot = 0; slot < MAX_WALL_SEGMENTS; ++slot) {
        DrawBrickRun(dc, SegmentDrawPixels(client, levels[levelIndex].segments[slot]));
    }
}

// At FOOD_HIDDEN the disc lies wholly outside the client area.
static void DrawFood(HDC dc, int x, int y) {
    HGDIOBJ pen = GetStockObject(WHITE_PEN);
    HBRUSH brush = CreateSolidBrush(FOOD_FILL);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    Ellipse(dc, x, y, x + CELL_SIZE, y + CELL_SIZE);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(brush);
}

// Drawn whole on every WM_PAINT, the food last, over anything it shares pixels with.
void PaintBoard(HWND window, HDC dc, int foodX, int foodY, const LevelLayout* levels,
                int levelIndex) {
    HPEN pen = CreatePen(PS_SOLID, 3, BRICK_OUTLINE);
    HBRUSH brush = CreateSolidBrush(BRICK_FILL);
    HGDIOBJ previousPen = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, brush);
    DrawBorder(window, dc);
    DrawWalls(window, dc, levels, levelIndex);
    DrawFood(dc, foodX, foodY);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
