// Once per tick, after the move: the caption shows the level, the score and the progress.
#include "view/status_line.h"

#include "game/game_state.h"

char statusText[STATUS_TEXT_SIZE];

// Progress towards the next level: foods since the last 100 points, and from 1000 points on
// (past the last level change) foods since 1000, without wrapping.
static int StatusProgress(int score) {
    if (score < 1000) {
        return (score / 10) % 10;
    }
    return (score - 1000) / 10;
}

// The longest text the format can make (three ints in full) is far below the 256 bytes.
void UpdateStatusLine(HWND window) {
    wsprintfA(statusText, STATUS_FORMAT, gameState.levelIndex + 1, gameState.score,
              StatusProgress(gameState.score));
    SetWindowTextA(window, statusText);
}
