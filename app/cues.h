// The sound cues: PlaySoundA with the program's sound resources, the module fetched from the
// window at each call. Each call replaces whatever sound plays; results are ignored.
#pragma once

#include "win32/win32.h"

void PlayCue(HWND window, int sound);       // asynchronous, plays once
void PlayLoop(HWND window, int sound);      // asynchronous, over and over until replaced
void PlayBlocking(HWND window, int sound);  // returns when the sound has ended
void StopSound();                           // stops whatever plays

// The eat cue, as the tick calls it.
void PlayEatCue(HWND window);
