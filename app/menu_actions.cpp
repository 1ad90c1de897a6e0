// What a click on each entry of the title menu does.
#include "app/menu_actions.h"

#include "app/screens.h"
#include "game/messages.h"
#include "res/resource.h"
#include "view/dialogs.h"
#include "view/menu.h"

const char AUTHOR_WEB_PAGE[] = KORVEL_WEB_PAGE;

void ActivateMenuEntry(int entry, HWND window, HINSTANCE instance) {
    switch (entry) {
        case MENU_START:
            // No frame changes between the click and the intro screen.
            KillTimer(window, TIMER_HOVER);
            PostMessageA(window, UM_ADVANCE, 0, 0);
            break;
        case MENU_HELP:
            // The hover step goes on while the dialog is open.
            DialogBoxParamA(instance, MAKEINTRESOURCE(IDD_HELP), window, HelpDlgProc, 0);
            break;
        case MENU_WEB_PAGE:
            ShellExecuteA(NULL, "open", AUTHOR_WEB_PAGE, NULL, NULL, SW_SHOW);
            break;
        case MENU_QUIT:
            PostQuitMessage(0);
            break;
        default:
            break;
    }
}
