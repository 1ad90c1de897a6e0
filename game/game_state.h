// The one game-state record and the tick that changes it.
#pragma once

#include <cstdint>

#include "game/messages.h"  // what the tick posts
#include "win32/win32.h"

constexpr int CELL_SIZE = 10;
constexpr int MAX_SERPENT_CELLS = 512;
constexpr int INITIAL_LENGTH = 5;
// The trailing cell sits at index `length`, so this is the longest serpent that fits.
constexpr int MAX_SERPENT_LENGTH = MAX_SERPENT_CELLS - 1;

struct CellPos {
    std::int32_t x;
    std::int32_t y;
};

enum Direction : std::int32_t {
    DIR_UP = 20000,
    DIR_DOWN = 20001,
    DIR_LEFT = 20002,
    DIR_RIGHT = 20003,
};

struct Serpent {
    CellPos cells[MAX_SERPENT_CELLS];
    std::int32_t length;
    Direction heading;
};

struct GameState {
    Serpent serpent;
    CellPos food;
    std::int32_t score;
    std::int32_t levelIndex;
};

constexpr CellPos START_CELL = {10, 20};
constexpr CellPos FOOD_HIDDEN = {-10, -10};

// The game, as it stands; program-start values until the first reset.
extern GameState gameState;
// The program-start values (head at (20, 20), body cells at (0, 0), heading right, length 5):
// what `gameState` holds at load time. For the tests, which start each case from them.
GameState ProgramStartState();

// The trailing cell's index, `length` kept within the 512 entries: every loop over the cells
// runs from here down, so nothing is read or written past the last entry whatever `length` holds.
constexpr int TrailingIndex(const Serpent& serpent) {
    return serpent.length < 0                    ? 0
           : serpent.length > MAX_SERPENT_LENGTH ? MAX_SERPENT_LENGTH
                                                 : serpent.length;
}

void StepGame(HWND window);
void SteerSerpent(Direction requested);
// The heading a steer may not turn to: the serpent's own neck.
Direction ReverseOf(Direction heading);
void ResetSerpent(bool keepFood);
void ResetGame();
