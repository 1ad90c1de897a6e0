// The serpent, drawn by each tick straight onto the window, outside WM_PAINT.
#pragma once

#include "win32/win32.h"

// The serpent's colours, shared with the tests: green rounded squares, and the background
// colour over the cell the tail has left.
constexpr COLORREF SERPENT_OUTLINE = RGB(0, 128, 0);
constexpr COLORREF SERPENT_FILL = RGB(0, 255, 0);
constexpr COLORREF TRAILING_CELL_COLOUR = RGB(0, 0, 0);

void DrawSerpent(HWND window);
