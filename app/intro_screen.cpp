// The intro screen: the board of the level, a get-ready pause, then the go signal.
#include <ctime>

#include "app/board_window.h"
#include "app/cues.h"
#include "app/screens.h"
#include "game/food.h"
#include "game/messages.h"
#include "res/resource.h"

// The ready stage. No repaint is asked for: the food shows at the next WM_PAINT. After play
// again there is no TIMER_INTRO to kill (the stage came by a posted WM_TIMER).
static void GetReady(HWND window) {
    SeedRandom((unsigned)time(NULL));
    PlayCue(window, IDW_READY);
    KillTimer(window, TIMER_INTRO);
    SetTimer(window, TIMER_GO, 1500, NULL);
    PlaceFood(window);
}

// The go stage. UM_ADVANCE is taken from the queue before the first WM_TIMER of TIMER_TICK, so
// every step reaches PlayWndProc.
static void StartPlay(HWND window) {
    KillTimer(window, TIMER_GO);
    PlayCue(window, IDW_GO);
    PostMessageA(window, UM_ADVANCE, 0, 0);
    SetTimer(window, TIMER_TICK, 200, NULL);
}

LRESULT CALLBACK IntroWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            PaintBoardWindow(window);
            return 0;
        case WM_TIMER:
            if (wParam == TIMER_INTRO) {
                GetReady(window);
            } else if (wParam == TIMER_GO) {
                StartPlay(window);
            }
            return 0;
        case UM_ADVANCE:
            InstallScreen(window, PlayWndProc);
            return 0;
        default:
            // Keys and clicks included: nothing reacts on this screen.
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
