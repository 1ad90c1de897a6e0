// The three screens of the main window, the procedure of its class, and the handlers of the
// playing screen's two interruptions. The window procedure in force is the only record of
// which screen is up.
#pragma once

#include "win32/win32.h"

// Timers of the main window; they arrive as WM_TIMER messages. 10003 is not used.
constexpr UINT_PTR TIMER_HOVER = 10000;  // 60 ms, the title menu's hover step
constexpr UINT_PTR TIMER_INTRO = 10001;  // 500 ms, the intro's ready stage
constexpr UINT_PTR TIMER_GO = 10002;     // 1500 ms, the intro's go stage
constexpr UINT_PTR TIMER_TICK = 10004;   // 200 ms, one game step

// The program's instance handle, stored once when the main window is created.
extern HINSTANCE programInstance;

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK IntroWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs `procedure` as the main window's procedure: the change of screen.
void InstallScreen(HWND window, WNDPROC procedure);

void HandleLevelUp(HWND window);
void HandleGameOver(HWND window);
void RestartGame(HWND window);
