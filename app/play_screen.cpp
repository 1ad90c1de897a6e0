// The playing screen: a step every 200 ms, the keys, and the level-up.
#include "app/cues.h"
#include "app/keys.h"
#include "app/screens.h"
#include "game/game_state.h"
#include "res/resource.h"

void PaintBoardWindow(HWND window);  // intro_screen.cpp

// The steps go on: TIMER_TICK is left running. The food that the eat step placed stays.
void HandleLevelUp(HWND window) {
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
            return HandlePlayKey(window, wParam);
        case WM_TIMER:
            if (wParam == TIMER_TICK) {
                StepGame(window);
            }
            return 0;
        case UM_GAME_OVER:
            HandleGameOver(window);
            break;
        case UM_LEVEL_UP:
            HandleLevelUp(window);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
