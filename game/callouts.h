// What the tick calls above itself: the serpent drawing, the status line and the eat cue.
// The program installs the real ones; a callout that nobody installed does nothing.
#pragma once

#include "win32/win32.h"

typedef void (*WindowCallout)(HWND window);

struct GameCallouts {
    WindowCallout drawSerpent;       // after the eat step, before the move
    WindowCallout updateStatusLine;  // after the move and the self-collision test
    WindowCallout playEatCue;        // first thing of an eat
};

void InstallGameCallouts(const GameCallouts& callouts);

// Called by the tick: each runs the installed callout, or does nothing if none is installed.
void CallDrawSerpent(HWND window);
void CallUpdateStatusLine(HWND window);
void CallPlayEatCue(HWND window);
