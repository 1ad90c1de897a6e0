// The Windows build's own piece (included by win32/win32.h after the system headers, nowhere
// else): the game's narrow texts are code page 936 whatever the system's ANSI code page is, so
// its A calls that take text are sent to the W forms with the text converted from code page
// 936. The main window is a Unicode window (its class, its procedures, the message loop), or
// the system would turn its caption back into the ANSI code page on the way.
#pragma once

#include <windows.h>

BOOL WINAPI SetWindowText936(HWND window, LPCSTR text);
int WINAPI MessageBox936(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI TextOut936(HDC dc, int x, int y, LPCSTR text, int length);
HFONT WINAPI CreateFontIndirect936(const LOGFONTA* font);
ATOM WINAPI RegisterClass936(const WNDCLASSA* windowClass);
INT_PTR WINAPI DialogBoxParam936(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                 DLGPROC procedure, LPARAM parameter);
HWND WINAPI CreateWindowEx936(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                              int x, int y, int width, int height, HWND parent, HMENU menu,
                              HINSTANCE instance, LPVOID parameter);

#ifndef KORVEL_GBK_TEXT_DEFINITIONS
#define SetWindowTextA SetWindowText936
#define MessageBoxA MessageBox936
#define TextOutA TextOut936
#define CreateFontIndirectA CreateFontIndirect936
#define RegisterClassA RegisterClass936
#define CreateWindowExA CreateWindowEx936
#define DialogBoxParamA DialogBoxParam936
// These take no text; their W forms keep the main window Unicode (a procedure installed with
// SetWindowLongA would make it an ANSI window again).
#define DefWindowProcA DefWindowProcW
#define SetWindowLongA SetWindowLongW
#define GetMessageA GetMessageW
#define DispatchMessageA DispatchMessageW
#endif
