// The change of screen: the window procedure in force is the only record of which screen is up.
#include "app/screens.h"

void InstallScreen(HWND window, WNDPROC procedure) {
    SetWindowLongA(window, GWL_WNDPROC, (LONG)procedure);
}
