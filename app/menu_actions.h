// What a click on each entry of the title menu does.
#pragma once

#include "win32/win32.h"

// The author's web page, fixed when the program is built.
extern const char AUTHOR_WEB_PAGE[];

// `entry` is a number from the hit test (MENU_NONE does nothing); `instance` is the program's
// instance handle, for the help dialog.
void ActivateMenuEntry(int entry, HWND window, HINSTANCE instance);
