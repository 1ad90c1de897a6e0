// The title menu screen: the big title, four entries, a hover frame that follows the mouse.
// Painting and hit-testing only: what a click does is the program's (app/menu_actions.h).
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

// The frames share their columns and height; entry n's frame has its top edge at 50 n + 190.
constexpr LONG MENU_FRAME_LEFT = 335;
constexpr LONG MENU_FRAME_RIGHT = 460;
constexpr LONG MENU_FRAME_HEIGHT = 45;

// The outline of the frame whose top edge is `top`, corner to corner.
constexpr RECT MenuFrameAt(LONG top) {
    return RECT{MENU_FRAME_LEFT, top, MENU_FRAME_RIGHT, top + MENU_FRAME_HEIGHT};
}

// One row per entry: everything the painting, the hit test, the hover and the tests know of it.
// All coordinates are fixed client pixels, whatever the size of the client area.
struct MenuItem {
    std::int32_t id;
    char text[12];   // code page 936, NUL-terminated: four characters take 8 bytes
    std::int32_t x;  // the label's top-left corner
    std::int32_t y;
    RECT hit;    // bounds inclusive; inside the frame, so the frame lines are no entry
    RECT frame;  // the hover frame's outline
};

extern const MenuItem MENU_ITEMS[MENU_ITEM_COUNT];

// The row of an entry number from MENU_START to MENU_QUIT.
inline const MenuItem& MenuItemOf(int entry) {
    return MENU_ITEMS[entry - MENU_START];
}

// The title's text and its top-left corner.
constexpr char MENU_TITLE_TEXT[] = "Korvel";
constexpr int MENU_TITLE_X = 200;
constexpr int MENU_TITLE_Y = 60;

// The menu colours, shared with the tests.
constexpr COLORREF MENU_TITLE_COLOUR = RGB(0, 170, 0);
constexpr COLORREF MENU_LABEL_COLOUR = RGB(255, 255, 255);
constexpr COLORREF MENU_TEXT_BACKGROUND = RGB(0, 0, 0);
constexpr COLORREF MENU_HIGHLIGHT_COLOUR = RGB(0, 128, 0);
constexpr COLORREF MENU_ERASING_COLOUR = RGB(0, 0, 0);

// The entry whose frame was last drawn in the highlight colour; 0 at program start.
extern int highlightedEntry;

void PaintMenuScreen(HDC dc);
int MenuHitTest(HWND window);
// One TIMER_HOVER step: frames the entry under the cursor when it changes to another entry.
void TrackMenuHover(HWND window);
// The 3-pixel frame of the entry whose frame top edge is `top`, in `colour`.
void DrawEntryFrame(HWND window, int top, COLORREF colour);
