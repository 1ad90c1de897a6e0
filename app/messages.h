// The program's private messages to the main window, always posted with wParam 0 and lParam 0.
// The rules post the other two themselves (UM_GAME_OVER, UM_LEVEL_UP in game/game_state.h).
#pragma once

#include "win32/win32.h"

constexpr UINT UM_ADVANCE = WM_USER + 101;    // leave this screen for the next one
constexpr UINT UM_SHOW_MENU = WM_USER + 106;  // the title menu is up: hover tracking and music

// MenuWndProc's answer to UM_ADVANCE, once it has left the title menu. MainWndProc watches for
// it; it is the message's own number.
constexpr LRESULT ADVANCED_FROM_MENU = UM_ADVANCE;
