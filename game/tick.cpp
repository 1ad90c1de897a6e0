// The tick: one move of the serpent with its eating, growth, scoring and collisions.
#include "game/callouts.h"
#include "game/food.h"
#include "game/game_state.h"
#include "game/levels.h"

static constexpr int GROWTH_PER_FOOD = 2;
static constexpr int POINTS_PER_FOOD = 10;
static constexpr int POINTS_PER_LEVEL = 100;
static constexpr int LAST_LEVEL_INDEX = LEVEL_COUNT - 1;

static bool SamePos(CellPos a, CellPos b) {
    return a.x == b.x && a.y == b.y;
}

static void EatFood(HWND window) {
    Serpent& serpent = gameState.serpent;
    if (!SamePos(serpent.cells[0], gameState.food)) {
        return;
    }
    CallPlayEatCue(window);
    // The two new entries are not written: they still hold (0, 0), where the black square of
    // the next two drawings falls under the border brick, so the tail stands still twice.
    // At MAX_SERPENT_LENGTH the serpent has filled its entries and stops growing.
    if (serpent.length <= MAX_SERPENT_LENGTH - GROWTH_PER_FOOD) {
        serpent.length += GROWTH_PER_FOOD;
    }
    gameState.score += POINTS_PER_FOOD;
    if (gameState.score / POINTS_PER_LEVEL == gameState.levelIndex + 1 &&
        gameState.levelIndex < LAST_LEVEL_INDEX) {
        gameState.levelIndex += 1;
        PostMessageA(window, UM_LEVEL_UP, 0, 0);
    }
    // After the level-up, so the new food keeps clear of the next level's walls.
    PlaceFood(window);
}

static void MoveSerpent() {
    Serpent& serpent = gameState.serpent;
    for (int i = TrailingIndex(serpent); i >= 1; --i) {
        serpent.cells[i] = serpent.cells[i - 1];
    }
    CellPos& head = serpent.cells[0];
    switch (serpent.heading) {
        case DIR_UP:
            head.y -= CELL_SIZE;
            break;
        case DIR_DOWN:
            head.y += CELL_SIZE;
            break;
        case DIR_LEFT:
            head.x -= CELL_SIZE;
            break;
        case DIR_RIGHT:
            head.x += CELL_SIZE;
            break;
    }
}

// The trailing cell counts as body; the head itself is not compared.
static void CheckSelfCollision(HWND window) {
    const Serpent& serpent = gameState.serpent;
    for (int i = TrailingIndex(serpent); i >= 1; --i) {
        if (SamePos(serpent.cells[i], serpent.cells[0])) {
            PostMessageA(window, UM_GAME_OVER, 0, 0);
            return;
        }
    }
}

// The blocked test, the eat test and the drawing all see the head where the previous tick's
// move left it: a head moved onto a wall is never drawn there, the next tick ends the game.
// Once past the blocked test every step runs, whatever the eat step or the self-collision
// test has posted.
void StepGame(HWND window) {
    const ClientRect client = ClientRectOf(window);
    const CellPos head = gameState.serpent.cells[0];
    if (IsBlocked(client, head.x, head.y, 0)) {
        PostMessageA(window, UM_GAME_OVER, 0, 0);
        return;
    }
    EatFood(window);
    CallDrawSerpent(window);
    MoveSerpent();
    CheckSelfCollision(window);
    CallUpdateStatusLine(window);
    // Without erasing: the squares the drawing has just painted stay on the screen.
    InvalidateRect(window, nullptr, FALSE);
}
