// Steering with the arrows or W A S D, Ctrl for one extra step, Esc to quit after asking.
#include "app/keys.h"

#include "app/screens.h"
#include "game/game_state.h"

// The box has no owner: nothing is disabled, so the game runs on while it asks.
static void ConfirmQuit() {
    if (MessageBoxA(NULL, "游戏正在运行, 确定退出吗?", "确认", MB_ICONQUESTION | MB_OKCANCEL) ==
        IDOK) {
        PostQuitMessage(0);
    }
}

LRESULT HandlePlayKey(HWND window, WPARAM key) {
    switch (key) {
        case VK_LEFT:
        case 'A':
            SteerSerpent(DIR_LEFT);
            break;
        case VK_UP:
        case 'W':
            SteerSerpent(DIR_UP);
            break;
        case VK_RIGHT:
        case 'D':
            SteerSerpent(DIR_RIGHT);
            break;
        case VK_DOWN:
        case 'S':
            SteerSerpent(DIR_DOWN);
            break;
        case VK_CONTROL:
            // Posted, not run here: the extra step comes before the timer's next one.
            PostMessageA(window, WM_TIMER, TIMER_TICK, 0);
            break;
        case VK_ESCAPE:
            ConfirmQuit();
            break;
        default:
            break;
    }
    return 0;
}
