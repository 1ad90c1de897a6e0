// The program's private messages to the main window, all in one place so that no two share a
// number. Always posted with wParam 0 and lParam 0.
#pragma once

#include "win32/win32.h"

// The rules post these from the tick (game/tick.cpp).
constexpr UINT UM_GAME_OVER = WM_USER + 103;
constexpr UINT UM_LEVEL_UP = WM_USER + 104;

// The screens post these (app/).
constexpr UINT UM_ADVANCE = WM_USER + 101;    // leave this screen for the next one
constexpr UINT UM_SHOW_MENU = WM_USER + 106;  // the title menu is up: hover tracking and music

// MenuWndProc's answer to UM_ADVANCE, once it has left the title menu. MainWndProc watches for
// it; it is the message's own number.
constexpr LRESULT ADVANCED_FROM_MENU = UM_ADVANCE;
