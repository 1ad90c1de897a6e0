// The keyboard of the playing screen.
#pragma once

#include "win32/win32.h"

// One WM_KEYDOWN of the playing screen: steering, an extra step, or the quit question.
LRESULT HandlePlayKey(HWND window, WPARAM key);
