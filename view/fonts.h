// The game's fonts, as LOGFONTs: every field not given here is zero (no escapement or
// orientation, not italic, underlined or struck out, default precision and quality), normal
// weight, GB2312 character set.
#pragma once

#include "win32/win32.h"

LOGFONTA GameFont(LONG height, LONG width, BYTE pitchAndFamily, const char* faceName);
