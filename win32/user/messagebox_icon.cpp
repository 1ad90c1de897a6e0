// Drawing the message box icons with pens, brushes and a bold font, all freed again.
#include "win32/user/messagebox_icon.h"

namespace win32::user {
namespace {

// Draws one icon into a square of kMessageBoxIconSize pixels whose top left corner is `at`.
// DrawMessageBoxIcon picks a background shape, Disc or Triangle, and then puts Cross or Mark over
// it, so the shape has to come first. Each helper creates its own GDI objects, selects the
// previous ones back and only then deletes its own, because an object still selected into a device
// context must not be deleted.
constexpr UINT kIconMask = 0xF0;
constexpr COLORREF kErrorRed = RGB(222, 35, 35);
constexpr COLORREF kQuestionBlue = RGB(0, 102, 204);
constexpr COLORREF kWarningYellow = RGB(250, 190, 20);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

void Disc(HDC dc, POINT at, COLORREF colour) {
    // The pen has the brush's colour, so the outline merges with the filling instead of showing
    // the context's current pen.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, at.x, at.y, at.x + kMessageBoxIconSize, at.y + kMessageBoxIconSize);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// A triangle pointing up, filled row by row.
void Triangle(HDC dc, POINT at, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int size = kMessageBoxIconSize;
    for (int row = 1; row < size - 1; ++row) {
        // The half width grows by one every two rows: row 1 gives 1 and row 30 gives 16. LineTo
        // leaves out its end point, so the first line covers columns 15 and 16 and the last covers
        // 0 to 31, the full icon width.
        const int half = row / 2 + 1;
        MoveToEx(dc, at.x + size / 2 - half, at.y + row + 1, nullptr);
        LineTo(dc, at.x + size / 2 + half, at.y + row + 1);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void Cross(HDC dc, POINT at) {
    HPEN pen = CreatePen(PS_SOLID, 3, kWhite);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int near = 10;
    // 10 and 21 add up to 31, the last pixel index of the icon, so the strokes sit equally far
    // from opposite edges.
    const int far = kMessageBoxIconSize - 11;
    MoveToEx(dc, at.x + near, at.y + near, nullptr);
    LineTo(dc, at.x + far, at.y + far);
    MoveToEx(dc, at.x + far, at.y + near, nullptr);
    LineTo(dc, at.x + near, at.y + far);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// One character, bold, centred in the icon (lowered by `drop` pixels).
void Mark(HDC dc, POINT at, const char* mark, COLORREF colour, int drop) {
    LOGFONTA logFont{};
    logFont.lfHeight = -24;
    logFont.lfWeight = FW_BOLD;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    HFONT font = CreateFontIndirectA(&logFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // Without this the character's cell would be filled with the background colour and cover part
    // of the shape beneath.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, mark, 1, &size);
    // Centres by the measured cell: a character 12 wide in the 32 pixel icon starts 10 pixels in.
    const int x = at.x + (kMessageBoxIconSize - size.cx) / 2;
    const int y = at.y + (kMessageBoxIconSize - size.cy) / 2 + drop;
    // Twice, a pixel apart: a heavier stroke than the face's own bold gives at this size.
    TextOutA(dc, x, y, mark, 1);
    TextOutA(dc, x + 1, y, mark, 1);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

}  // namespace

// Masks the type itself, so a caller may also pass the whole message box type.
void DrawMessageBoxIcon(HDC dc, UINT iconType, POINT at) {
    switch (iconType & kIconMask) {
        case MB_ICONERROR:
            Disc(dc, at, kErrorRed);
            Cross(dc, at);
            break;
        case MB_ICONQUESTION:
            Disc(dc, at, kQuestionBlue);
            Mark(dc, at, "?", kWhite, 0);
            break;
        case MB_ICONWARNING:
            Triangle(dc, at, kWarningYellow);
            // The triangle is widest at its bottom, so the mark sits 3 pixels below the centre,
            // where there is more yellow around it.
            Mark(dc, at, "!", kBlack, 3);
            break;
        case MB_ICONINFORMATION:
            Disc(dc, at, kQuestionBlue);
            Mark(dc, at, "i", kWhite, 0);
            break;
        default:
            break;
    }
}

}  // namespace win32::user
