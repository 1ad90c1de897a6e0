// Recorders standing in for the three Win32 calls the rules make, and recording callouts.
// Everything the rules do to the window lands in one log, in order, so tests can compare the
// sequence of a tick with a list such as {"cue", "draw", "status", "repaint"}.
#pragma once

#include <string>
#include <vector>

#include "game/callouts.h"
#include "game/game_state.h"

namespace recorder {

// The handle the tests pass as the main window.
HWND Window();

// The client size GetClientRect reports (800 x 600 unless a test sets another).
void SetClientSize(int width, int height);

// Log entries: "draw", "status", "cue" (callouts), "post UM_GAME_OVER", "post UM_LEVEL_UP",
// "post <number>" (other messages), "repaint" (InvalidateRect without erase), "repaint erase".
std::vector<std::string>& Log();

// Calls that broke the rules' contract with the window: another window, a rectangle instead
// of the whole client area, a message with non-zero parameters. Empty in every correct run.
std::vector<std::string>& Faults();

// The game state as each drawSerpent and updateStatusLine callout saw it.
std::vector<GameState>& StatesAtDraw();
std::vector<GameState>& StatesAtStatus();

// Empties the log, the faults and the states, and puts the client back at 800 x 600.
void Reset();

// Installs callouts that append "draw", "status" and "cue" to the log.
void InstallRecordingCallouts();

}  // namespace recorder
