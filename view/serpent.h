// The serpent, drawn by each tick straight onto the window, outside WM_PAINT.
#pragma once

#include "win32/win32.h"

void DrawSerpent(HWND window);
void PaintTrailingCell(HWND window, int x, int y);
