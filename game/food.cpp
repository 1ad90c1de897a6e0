// Food placement: random grid cells until one keeps clear of the border and the walls.
#include "game/food.h"

#include "game/game_state.h"
#include "game/levels.h"

static constexpr int FOOD_MARGIN = 10;

// Whether any cell of the grid would be accepted. A client with none (minimised to 0 x 0, or
// too small for the border and the walls) would divide by zero or never end the search.
static bool AnyFreeCell(const ClientRect& client) {
    for (int y = 0; y < client.bottom; y += CELL_SIZE) {
        for (int x = 0; x < client.right; x += CELL_SIZE) {
            if (!IsBlocked(client, x, y, FOOD_MARGIN)) {
                return true;
            }
        }
    }
    return false;
}

// The serpent is not consulted: the food may land on any of its cells.
void PlaceFood(HWND window) {
    gameState.food = {0, 0};  // always blocked (left border), so at least one pair is drawn
    const ClientRect client = ClientRectOf(window);
    if (!AnyFreeCell(client)) {
        gameState.food = FOOD_HIDDEN;
        return;
    }
    while (IsBlocked(client, gameState.food.x, gameState.food.y, FOOD_MARGIN)) {
        int x = NextRandom() % client.right;
        x -= x % CELL_SIZE;
        int y = NextRandom() % client.bottom;
        y -= y % CELL_SIZE;
        gameState.food = {x, y};
    }
}
