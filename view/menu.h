// The title menu screen: the big title, four entries, a hover frame that follows the mouse.
#pragma once

#include <cstdint>

#include "win32/win32.h"

// Entry numbers, as the hit test returns them.
constexpr int MENU_NONE = 0;
constexpr int MENU_START = 1;
constexpr int MENU_HELP = 2;
constexpr int MENU_WEB_PAGE = 3;
constexpr int MENU_QUIT = 4;

constexpr int MENU_ITEM_COUNT = 4;

struct MenuItem {
    std::int32_t id;
    char text[12];  // code page 936, NUL-terminated: four characters take 8 bytes
    std::int32_t x;
    std::int32_t y;
};

extern const MenuItem MENU_ITEMS[MENU_ITEM_COUNT];

// The entry whose frame was last drawn in the highlight colour; 0 at program start.
extern int highlightedEntry;

// The author's web page, fixed when the program is built.
extern const char AUTHOR_WEB_PAGE[];

void PaintMenuScreen(HDC dc);
void DrawMenuEntries(HDC dc);
int MenuHitTest(HWND window);
// One TIMER_HOVER step: frames the entry under the cursor when it changes to another entry.
void TrackMenuHover(HWND window);
void HighlightMenuEntry(HWND window, int top);
void DrawEntryFrame(HWND window, int top, COLORREF colour);
void ActivateMenuEntry(int entry, HWND window, HINSTANCE instance);
