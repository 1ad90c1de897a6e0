// The one game state and the operations outside the tick: steering and the two resets.
#include "game/game_state.h"

static constexpr GameState MakeProgramStartState() {
    GameState state = {};
    for (CellPos& cell : state.serpent.cells) {
        cell = {0, 0};
    }
    // The first game's head starts at (20, 20), not on START_CELL; its body lies at (0, 0).
    state.serpent.cells[0] = {20, 20};
    state.serpent.length = INITIAL_LENGTH;
    state.serpent.heading = DIR_RIGHT;
    state.food = FOOD_HIDDEN;
    state.score = 0;
    state.levelIndex = 0;
    return state;
}

// Constant-initialised, so the program-start values are in place before any code runs.
constinit GameState gameState = MakeProgramStartState();

GameState ProgramStartState() {
    return MakeProgramStartState();
}

Direction ReverseOf(Direction heading) {
    switch (heading) {
        case DIR_UP:
            return DIR_DOWN;
        case DIR_DOWN:
            return DIR_UP;
        case DIR_LEFT:
            return DIR_RIGHT;
        case DIR_RIGHT:
            return DIR_LEFT;
    }
    return heading;
}

// Compared with the heading as it stands now, which an earlier request since the last tick
// may already have changed: two quick keys can turn the serpent onto its own neck.
void SteerSerpent(Direction requested) {
    if (requested == ReverseOf(gameState.serpent.heading)) {
        return;
    }
    gameState.serpent.heading = requested;
}

void ResetSerpent(bool keepFood) {
    Serpent& serpent = gameState.serpent;
    serpent.heading = DIR_RIGHT;
    serpent.cells[0] = START_CELL;
    if (!keepFood) {
        gameState.food = FOOD_HIDDEN;
    }
    for (int i = TrailingIndex(serpent); i >= 1; --i) {
        serpent.cells[i] = serpent.cells[0];
    }
}

// A new game also starts again at INITIAL_LENGTH, with the entries above the trailing cell back
// at (0, 0): growth then paints its black squares under the border brick and the self-collision
// test sees nothing of the previous game, exactly as in the first game.
void ResetGame() {
    Serpent& serpent = gameState.serpent;
    serpent.length = INITIAL_LENGTH;
    ResetSerpent(false);
    for (int i = INITIAL_LENGTH + 1; i < MAX_SERPENT_CELLS; ++i) {
        serpent.cells[i] = {0, 0};
    }
    gameState.levelIndex = 0;
    gameState.score = 0;
}
