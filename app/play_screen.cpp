// The playing screen: a step every 200 ms, the keys, and the level-up.
#include "app/board_window.h"
#include "app/cues.h"
#include "app/keys.h"
#include "app/screens.h"
#include "game/game_state.h"
#include "res/resource.h"

// The steps go on: TIMER_TICK is left running. The food that the eat step placed stays.
static void HandleLevelUp(HWND window) {
    PlayCue(window, IDW_LEVEL_UP);
    ResetSerpent(true);
    InvalidateRect(window, NULL, TRUE);
}

LRESULT CALLBACK PlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            PaintBoardWindow(window);
            return 0;
        case WM_KEYDOWN:
            HandlePlayKey(window, wParam);
            return 0;
        case WM_TIMER:
            if (wParam == TIMER_TICK) {
                StepGame(window);
            }
            return 0;
        // The two interruptions go on to DefWindowProcA once handled, and answer what it answers.
        case UM_GAME_OVER:
            HandleGameOver(window);
            return DefWindowProcA(window, message, wParam, lParam);
        case UM_LEVEL_UP:
            HandleLevelUp(window);
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
