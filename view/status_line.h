// The status line: level, score and progress in the window caption.
#pragma once

#include "win32/win32.h"

constexpr int STATUS_TEXT_SIZE = 256;

// The caption text as last formatted, code page 936.
extern char statusText[STATUS_TEXT_SIZE];

// Progress towards the next level: foods since the last 100 points, and from 1000 points on
// (past the last level change) foods since 1000, without wrapping.
int StatusProgress(int score);

void UpdateStatusLine(HWND window);
