// The status line: level, score and progress in the window caption.
#pragma once

#include "win32/win32.h"

constexpr int STATUS_TEXT_SIZE = 256;

// The main window's caption away from a game (the title screen, the intro board), and the
// status line's format: level, score, progress. Whatever reads the captions (the demo replays,
// app/demo_captions.cpp) reads them with these, so a change here changes both ends.
constexpr char TITLE_CAPTION[] = "Korvel";
constexpr char STATUS_FORMAT[] = "Korvel  第 %d 关  得分: %d  进度: %d/10";

// The caption text as last formatted, code page 936.
extern char statusText[STATUS_TEXT_SIZE];

void UpdateStatusLine(HWND window);
