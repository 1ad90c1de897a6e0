// The board of the intro and playing screens: border, walls and food, drawn in WM_PAINT. The
// serpent is never drawn here (view/serpent.h).
#pragma once

#include "game/levels.h"
#include "win32/win32.h"

// The board's colours, shared with the tests. The food's outline is the white stock pen.
constexpr COLORREF BRICK_OUTLINE = RGB(128, 128, 128);
constexpr COLORREF BRICK_FILL = RGB(192, 192, 192);
constexpr COLORREF FOOD_FILL = RGB(255, 0, 0);

// Border and walls with the 3-pixel brick pen and brush, then the food at (foodX, foodY).
void PaintBoard(HWND window, HDC dc, int foodX, int foodY, const LevelLayout* levels,
                int levelIndex);
