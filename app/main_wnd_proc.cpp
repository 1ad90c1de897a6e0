// The procedure of the window class: it stands in front of the title menu until the first game
// starts.
#include "app/screens.h"
#include "game/messages.h"

// MenuWndProc answers ADVANCED_FROM_MENU only for UM_ADVANCE, after installing IntroWndProc itself;
// installing it once more here changes nothing. The check is on the answer, whatever the message.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = MenuWndProc(window, message, wParam, lParam);
    if (result == ADVANCED_FROM_MENU) {
        InstallScreen(window, IntroWndProc);
    }
    return result;
}
