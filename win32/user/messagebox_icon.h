// The message box icons, drawn as simple glyphs: a red circle with a white cross (error), a
// blue circle with a question mark (question) or an "i" (information), a yellow triangle with
// an exclamation mark (warning).
#pragma once

#include "win32/win32.h"

namespace win32::user {

inline constexpr int kMessageBoxIconSize = 32;

// `iconType` is the MB_ICON* part of the message box type; 0 draws nothing.
void DrawMessageBoxIcon(HDC dc, UINT iconType, POINT topLeft);

}  // namespace win32::user
