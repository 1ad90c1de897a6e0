// WM_PAINT of the intro and playing screens.
#pragma once

#include "win32/win32.h"

// BeginPaint, the board with the game's food and level, EndPaint: never the serpent.
void PaintBoardWindow(HWND window);
