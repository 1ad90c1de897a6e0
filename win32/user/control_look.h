// The plain look of dialogs, message boxes and their controls: one set of colours and a few
// drawing helpers over the public GDI calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/win32.h"

namespace win32::user {

inline constexpr COLORREF kDialogFace = RGB(240, 240, 240);   // dialog background
inline constexpr COLORREF kDialogFrame = RGB(118, 118, 118);  // the thin frame of DS_MODALFRAME
inline constexpr COLORREF kText = RGB(0, 0, 0);
inline constexpr COLORREF kDisabledText = RGB(160, 160, 160);
inline constexpr COLORREF kButtonFace = RGB(225, 225, 225);
inline constexpr COLORREF kButtonBorder = RGB(122, 122, 122);
inline constexpr COLORREF kButtonPressedFace = RGB(204, 228, 247);
inline constexpr COLORREF kButtonPressedBorder = RGB(0, 84, 153);
inline constexpr COLORREF kDefaultButtonBorder = RGB(0, 120, 215);
inline constexpr COLORREF kFocusDots = RGB(0, 0, 0);
inline constexpr COLORREF kMessageBoxBody = RGB(255, 255, 255);

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A frame `width` pixels wide just inside `rect`.
void FrameSolid(HDC dc, const RECT& rect, COLORREF colour, int width = 1);
// Every other pixel of the rectangle's outline: the keyboard focus.
void FrameDotted(HDC dc, const RECT& rect, COLORREF colour);

// The font a control draws with: its own (WM_SETFONT), else its parent's, else none (the DC's).
HFONT ControlFont(HWND control);

// Lines of code page 936 text, split at '\n' (a '\r' before it is dropped).
std::vector<std::string_view> SplitLines(std::string_view text);

// The size of text in the DC's font, lines stacked one cell height apart.
SIZE MeasureLines(HDC dc, const std::vector<std::string_view>& lines);

}  // namespace win32::user
