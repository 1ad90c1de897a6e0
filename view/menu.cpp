// The title menu's table, its painting and its hit test. All coordinates are fixed client
// pixels, whatever the size of the client area.
#include "view/menu.h"

#include "view/fonts.h"

const MenuItem MENU_ITEMS[MENU_ITEM_COUNT] = {
    {MENU_START, "开始游戏", 345, 250},
    {MENU_HELP, "查看帮助", 345, 300},
    {MENU_WEB_PAGE, "作者博客", 345, 350},
    {MENU_QUIT, "退出游戏", 345, 400},
};

static constexpr COLORREF TITLE_COLOUR = RGB(0, 170, 0);
static constexpr COLORREF LABEL_COLOUR = RGB(255, 255, 255);
static constexpr COLORREF TEXT_BACKGROUND = RGB(0, 0, 0);

static const LOGFONTA TITLE_FONT = GameFont(100, 50, FF_SWISS | 3, "黑体");
static const LOGFONTA LABEL_FONT = GameFont(25, 12, 0, "黑体");

// The background mode stays opaque: the character cells are filled black. No frame is drawn.
void PaintMenuScreen(HDC dc) {
    HFONT font = CreateFontIndirectA(&TITLE_FONT);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkColor(dc, TEXT_BACKGROUND);
    SetTextCharacterExtra(dc, 50);
    SetTextColor(dc, TITLE_COLOUR);
    TextOutA(dc, 200, 60, "Korvel", lstrlenA("Korvel"));
    SelectObject(dc, previousFont);
    DeleteObject(font);

    DrawMenuEntries(dc);
}

void DrawMenuEntries(HDC dc) {
    HFONT font = CreateFontIndirectA(&LABEL_FONT);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkColor(dc, TEXT_BACKGROUND);
    SetTextCharacterExtra(dc, 3);
    SetTextColor(dc, LABEL_COLOUR);
    for (const MenuItem& item : MENU_ITEMS) {
        TextOutA(dc, item.x, item.y, item.text, lstrlenA(item.text));
    }
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

// The hit rectangles lie inside the frames: the frame lines themselves are no entry.
int MenuHitTest(HWND window) {
    POINT cursor;
    if (!GetCursorPos(&cursor) || !ScreenToClient(window, &cursor)) {
        return MENU_NONE;
    }
    if (cursor.x < 340 || cursor.x > 450) {
        return MENU_NONE;
    }
    if (cursor.y >= 251 && cursor.y <= 284) {
        return MENU_START;
    }
    if (cursor.y >= 301 && cursor.y <= 334) {
        return MENU_HELP;
    }
    if (cursor.y >= 351 && cursor.y <= 384) {
        return MENU_WEB_PAGE;
    }
    if (cursor.y >= 401 && cursor.y <= 434) {
        return MENU_QUIT;
    }
    return MENU_NONE;
}
