// The help and game-over dialogs, built from the templates IDD_HELP and IDD_GAME_OVER.
#pragma once

#include "win32/win32.h"

// Results of the game-over dialog; 30002 is not used.
constexpr INT_PTR GO_PLAY_AGAIN = 30000;
constexpr INT_PTR GO_MAIN_MENU = 30001;
constexpr INT_PTR GO_QUIT = 30003;

// TRUE for a message handled, FALSE for every other, which the system's dialog handling then
// processes. Only the control id in the low word of a WM_COMMAND decides.
INT_PTR CALLBACK HelpDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GameOverDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
