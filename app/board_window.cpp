/*
 * Draws the board from the shared gameState; BeginPaint also validates the update region, without
 * which WM_PAINT would keep coming.
 */
#include "app/board_window.h"

#include "game/game_state.h"
#include "game/levels.h"
#include "view/board.h"

void PaintBoardWindow(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PaintBoard(window, dc, gameState.food.x, gameState.food.y, LEVEL_TABLE, gameState.levelIndex);
    EndPaint(window, &paint);
}
