// The end of a game: the game-over cue, the dialog, and the three ways on.
#include "app/cues.h"
#include "app/program_instance.h"
#include "app/screens.h"
#include "game/game_state.h"
#include "game/messages.h"
#include "res/resource.h"
#include "view/dialogs.h"
#include "view/status_line.h"

// The intro at once: the posted WM_TIMER is taken before the repaint, so the intro is first
// painted with the new food in place.
static void RestartGame(HWND window) {
    ResetGame();
    InstallScreen(window, IntroWndProc);
    PostMessageA(window, WM_TIMER, TIMER_INTRO, 0);
    InvalidateRect(window, NULL, TRUE);
}

// UM_SHOW_MENU reaches MenuWndProc, installed just before: music and hover tracking restart.
static void BackToMenu(HWND window) {
    InstallScreen(window, MenuWndProc);
    PostMessageA(window, UM_SHOW_MENU, 0, 0);
    ResetGame();
    InvalidateRect(window, NULL, TRUE);
    SetWindowTextA(window, TITLE_CAPTION);
}

void HandleGameOver(HWND window) {
    KillTimer(window, TIMER_TICK);
    // The thread waits here for the whole cue: no message is handled, nothing is repainted.
    PlayBlocking(window, IDW_GAME_OVER);
    // Carried out behind the dialog: border, walls and food, the serpent gone.
    InvalidateRect(window, NULL, TRUE);
    INT_PTR choice = DialogBoxParamA(InstanceOf(window), MAKEINTRESOURCE(IDD_GAME_OVER), window,
                                     GameOverDlgProc, 0);
    switch (choice) {
        case GO_PLAY_AGAIN:
            RestartGame(window);
            break;
        case GO_MAIN_MENU:
            BackToMenu(window);
            break;
        case GO_QUIT:
            // Posted, not destroyed: PlayWndProc answers it with the quit message.
            PostMessageA(window, WM_DESTROY, 0, 0);
            break;
        default:
            // The dialog could not be shown: the board stays up without steps.
            break;
    }
}
