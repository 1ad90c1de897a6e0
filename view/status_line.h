// The status line: level, score and progress in the window caption.
#pragma once

#include "win32/win32.h"

constexpr int STATUS_TEXT_SIZE = 256;

// The caption text as last formatted, code page 936.
extern char statusText[STATUS_TEXT_SIZE];

void UpdateStatusLine(HWND window);
