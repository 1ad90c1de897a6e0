// The title menu screen: its window procedure. The painting, the hit test and the hover frame
// are in view/menu.h; what a click does is in app/menu_actions.h.
#include "app/cues.h"
#include "app/menu_actions.h"
#include "app/program_instance.h"
#include "app/screens.h"
#include "game/messages.h"
#include "res/resource.h"
#include "view/menu.h"

static void PaintMenuWindow(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PaintMenuScreen(dc);
    EndPaint(window, &paint);
}

// Leaves the title menu: the repaint is requested before the intro's procedure is installed, so
// the intro paints the erased window.
static LRESULT LeaveMenu(HWND window) {
    InvalidateRect(window, NULL, TRUE);
    InstallScreen(window, IntroWndProc);
    SetTimer(window, TIMER_INTRO, 500, NULL);
    StopSound();
    return ADVANCED_FROM_MENU;
}

static void ShowMenu(HWND window) {
    SetTimer(window, TIMER_HOVER, 60, NULL);
    PlayLoop(window, IDW_MENU_MUSIC);
}

LRESULT CALLBACK MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            programInstance = InstanceOf(window);
            // Handled once the loop runs, after UpdateWindow has painted the title.
            PostMessageA(window, UM_SHOW_MENU, 0, 0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            PaintMenuWindow(window);
            return 0;
        case WM_TIMER:
            if (wParam == TIMER_HOVER) {
                TrackMenuHover(window);
            }
            return 0;
        case WM_LBUTTONDOWN:
            // The hit test asks for the cursor anew; the click position is not used.
            ActivateMenuEntry(MenuHitTest(window), window, programInstance);
            return 0;
        case WM_KEYDOWN:
            return 0;
        case UM_ADVANCE:
            return LeaveMenu(window);
        case UM_SHOW_MENU:
            ShowMenu(window);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
