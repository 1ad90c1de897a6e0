// The three screens of the main window, the procedure of its class, the change of screen and
// the game-over handler. The window procedure in force is the only record of
// which screen is up.
#pragma once

#include "win32/win32.h"

// Timers of the main window; they arrive as WM_TIMER messages. 10003 is not used.
constexpr UINT_PTR TIMER_HOVER = 10000;  // 60 ms, the title menu's hover step
constexpr UINT_PTR TIMER_INTRO = 10001;  // 500 ms, the intro's ready stage
constexpr UINT_PTR TIMER_GO = 10002;     // 1500 ms, the intro's go stage
constexpr UINT_PTR TIMER_TICK = 10004;   // 200 ms, one game step

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK IntroWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs `procedure` as the main window's procedure: the change of screen.
void InstallScreen(HWND window, WNDPROC procedure);

// UM_GAME_OVER of the playing screen: the cue, the dialog and the player's choice.
void HandleGameOver(HWND window);
