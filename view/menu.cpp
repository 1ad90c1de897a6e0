// The title menu's table, its painting and its hit test.
#include "view/menu.h"

#include "view/fonts.h"

// Rows must stay in id order without gaps, because MenuItemOf indexes by id: MENU_QUIT, 4, reads
// row 4 - 1 = 3.
const MenuItem MENU_ITEMS[MENU_ITEM_COUNT] = {
    {MENU_START, "开始游戏", 345, 250, {340, 251, 450, 284}, MenuFrameAt(240)},
    {MENU_HELP, "查看帮助", 345, 300, {340, 301, 450, 334}, MenuFrameAt(290)},
    {MENU_WEB_PAGE, "作者博客", 345, 350, {340, 351, 450, 384}, MenuFrameAt(340)},
    {MENU_QUIT, "退出游戏", 345, 400, {340, 401, 450, 434}, MenuFrameAt(390)},
};

static const LOGFONTA TITLE_FONT = GameFont(100, 50, FF_SWISS | 3, "黑体");
static const LOGFONTA LABEL_FONT = GameFont(25, 12, 0, "黑体");

static void DrawMenuEntries(HDC dc) {
    HFONT font = CreateFontIndirectA(&LABEL_FONT);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkColor(dc, MENU_TEXT_BACKGROUND);
    SetTextCharacterExtra(dc, 3);
    SetTextColor(dc, MENU_LABEL_COLOUR);
    for (const MenuItem& item : MENU_ITEMS) {
        TextOutA(dc, item.x, item.y, item.text, lstrlenA(item.text));
    }
    SelectObject(dc, previousFont);
    DeleteObject(font);
}

// The background mode stays opaque: the character cells are filled black. No frame is drawn.
void PaintMenuScreen(HDC dc) {
    HFONT font = CreateFontIndirectA(&TITLE_FONT);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkColor(dc, MENU_TEXT_BACKGROUND);
    SetTextCharacterExtra(dc, 50);
    SetTextColor(dc, MENU_TITLE_COLOUR);
    TextOutA(dc, MENU_TITLE_X, MENU_TITLE_Y, MENU_TITLE_TEXT, lstrlenA(MENU_TITLE_TEXT));
    SelectObject(dc, previousFont);
    DeleteObject(font);

    // Sets its own spacing of 3 and the label colour, replacing the title's 50 and green, which
    // are still set on the DC.
    DrawMenuEntries(dc);
}

// Unlike PtInRect, counts the right and bottom edges: x = 450 still hits an entry, 451 does not.
static bool InsideInclusive(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

// Reads the cursor's position at the time of the call, not from a message, so a timer step can use
// it too.
int MenuHitTest(HWND window) {
    POINT cursor;
    if (!GetCursorPos(&cursor) || !ScreenToClient(window, &cursor)) {
        return MENU_NONE;
    }
    // The hit rectangles do not overlap (the first ends at 284, the next starts at 301), so at
    // most one row matches.
    for (const MenuItem& item : MENU_ITEMS) {
        if (InsideInclusive(item.hit, cursor)) {
            return item.id;
        }
    }
    return MENU_NONE;
}
