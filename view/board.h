// The board of the intro and playing screens: border, walls and food, drawn in WM_PAINT. The
// serpent is never drawn here (view/serpent.h).
#pragma once

#include "game/levels.h"
#include "win32/win32.h"

void PaintBoard(HWND window, HDC dc, int foodX, int foodY, const LevelLayout* levels,
                int levelIndex);
void DrawBorder(HWND window, HDC dc);
void DrawWalls(HWND window, HDC dc, const LevelLayout* levels, int levelIndex);
void DrawBrickRun(HDC dc, const PixelSegment& segment);
void DrawFood(HDC dc, int x, int y);
