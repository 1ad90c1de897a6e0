// GDI object lifetime: handles, selection, stock objects and the leak counters.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/colours.h"
#include "tests/win32/gdi_test_support.h"
#include "win32/gdi/device_context.h"
#include "win32/win32.h"

using test_support::PixelIs;

using gdi_test::SurfaceDC;
using win32::gdi::LiveObjectCount;
using win32::gdi::OpenDCCount;

namespace {

// Pens, brushes and fonts are created, selected into DCs over bare surfaces and deleted, with
// LiveObjectCount and OpenDCCount read before and after. Those counters are global, so the tests
// compare them with a baseline of their own instead of zero. The order the tests keep to is
// create, select, select the previous object back, delete; an object still selected refuses
// deletion until it is replaced or its DC is closed. MakeFont fills a zeroed LOGFONTA, so
// everything but size and face name stays at its default.
HFONT MakeFont(LONG height, LONG width) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWidth = width;
    std::strcpy(font.lfFaceName, "黑体");
    return CreateFontIndirectA(&font);
}

TEST(GdiObjects, CreateAndDeleteKeepCount) {
    int before = LiveObjectCount();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = MakeFont(25, 12);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(LiveObjectCount(), before + 3);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(LiveObjectCount(), before);
    // Stale handles are refused, not reused.
    EXPECT_FALSE(DeleteObject(pen));
    // The first deletion made the handle invalid, so a second one reports failure and does not
    // lower the count again.
    EXPECT_FALSE(DeleteObject(font));
    // The new pen has to get another handle value; otherwise the stale pen variable would name a
    // live object and could delete it.
    EXPECT_NE(CreatePen(PS_SOLID, 1, 0), pen);
}

// Deleting a stock object reports success but changes nothing: the same index gives the same
// handle afterwards, and it can still be selected.
TEST(GdiObjects, StockObjectsAreNeverFreed) {
    const int indices[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH,       DKGRAY_BRUSH,
                           BLACK_BRUSH, NULL_BRUSH,   WHITE_PEN,        BLACK_PEN,
                           NULL_PEN,    SYSTEM_FONT,  DEFAULT_GUI_FONT, ANSI_VAR_FONT};
    int before = LiveObjectCount();
    for (int index : indices) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_TRUE(DeleteObject(stock)) << index;
        EXPECT_EQ(GetStockObject(index), stock);
        // A new DC on each pass, so the stock object is tried against the default selection and is
        // released again when the DC closes.
        SurfaceDC target(4, 4);
        EXPECT_NE(SelectObject(target.dc, stock), nullptr) << index;  // still usable
    }
    EXPECT_EQ(LiveObjectCount(), before);
    // 9 is an unassigned number between NULL_PEN (8) and OEM_FIXED_FONT (10).
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
}

struct StockBrushCase {
    int index;
    COLORREF colour;
};

TEST(GdiObjects, StockBrushColours) {
    const StockBrushCase cases[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                                    {LTGRAY_BRUSH, RGB(192, 192, 192)},
                                    {GRAY_BRUSH, RGB(128, 128, 128)},
                                    {DKGRAY_BRUSH, RGB(64, 64, 64)},
                                    {BLACK_BRUSH, RGB(0, 0, 0)}};
    for (const auto& c : cases) {
        // Not one of the expected colours, so a call that reported success without writing the
        // colour would fail the next check.
        COLORREF colour = 0x123456;
        EXPECT_TRUE(win32::gdi::BrushColour(static_cast<HBRUSH>(GetStockObject(c.index)), colour));
        EXPECT_EQ(colour, c.colour) << c.index;
    }
    COLORREF colour = 0;
    // A null brush paints nothing and so has no colour to report.
    EXPECT_FALSE(win32::gdi::BrushColour(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), colour));
    // The cast hides the kind from the compiler only; the handle is still a pen's and is refused
    // at run time.
    EXPECT_FALSE(win32::gdi::BrushColour(static_cast<HBRUSH>(GetStockObject(BLACK_PEN)), colour));
    EXPECT_FALSE(win32::gdi::BrushColour(reinterpret_cast<HBRUSH>(6), colour));
}

TEST(GdiObjects, SelectObjectReturnsThePreviousOfTheSameKind) {
    SurfaceDC target(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 128, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HFONT font = MakeFont(25, 12);

    // A new DC starts with the black pen, the white brush and the system font. Each kind has its
    // own slot, so selecting a pen does not disturb the brush.
    EXPECT_EQ(SelectObject(target.dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(target.dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(target.dc, font), GetStockObject(SYSTEM_FONT));
    // Selecting stock objects hands back the test's own ones and also takes them out of the DC,
    // which the deletions at the end need.
    EXPECT_EQ(SelectObject(target.dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(target.dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(target.dc, GetStockObject(DEFAULT_GUI_FONT)), font);

    // Bogus handles and bogus DCs select nothing.
    EXPECT_EQ(SelectObject(target.dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    // A DC is a valid handle but not an object that can be selected; in the next line a pen is
    // refused as a DC in the same way.
    EXPECT_EQ(SelectObject(target.dc, target.dc), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(pen), brush), nullptr);
    EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
    // The null pen was selected above, so getting it back shows that the failed calls left the
    // selection alone.
    EXPECT_EQ(SelectObject(target.dc, GetStockObject(NULL_PEN)), GetStockObject(NULL_PEN));

    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiObjects, ASelectedObjectIsNotDeletedUnderTheDC) {
    int before = LiveObjectCount();
    {
        SurfaceDC target(20, 20);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        HGDIOBJ previous = SelectObject(target.dc, brush);
        // The refusal has no later effect either: the brush is not marked for deletion, and the
        // DeleteObject below still finds it and succeeds.
        EXPECT_FALSE(DeleteObject(brush));  // still in use: kept
        EXPECT_TRUE(Rectangle(target.dc, 0, 0, 10, 10));
        // (5, 5) is well inside the outline of the default one-pixel pen, so it shows the brush:
        // RGB(255, 0, 0) is 0xFF0000 as a surface pixel.
        EXPECT_TRUE(PixelIs(target, 5, 5, 0xFF0000u));
        SelectObject(target.dc, previous);
        EXPECT_TRUE(DeleteObject(brush));
    }
    {
        // Closing a DC releases what it had selected.
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        {
            SurfaceDC target(4, 4);
            // The pen is deliberately left selected; the end of the scope closes the DC.
            SelectObject(target.dc, pen);
        }
        EXPECT_TRUE(DeleteObject(pen));
    }
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(GdiObjects, DCsAreCountedAndClosedOnce) {
    int before = OpenDCCount();
    auto surface = std::make_shared<win32::Surface>(8, 8);
    // No window stands behind this value; the DC only has to hand it back through WindowOfDC.
    HWND window = reinterpret_cast<HWND>(0x5000);
    HDC dc = win32::gdi::OpenWindowDC(window, {surface, {0, 0}, {0, 0, 8, 8}});
    EXPECT_EQ(OpenDCCount(), before + 1);
    EXPECT_EQ(win32::gdi::WindowOfDC(dc), window);
    EXPECT_TRUE(win32::gdi::CloseWindowDC(dc));
    EXPECT_EQ(OpenDCCount(), before);
    // The first close made the handle invalid, so a second close fails and does not lower the
    // count twice.
    EXPECT_FALSE(win32::gdi::CloseWindowDC(dc));
    EXPECT_EQ(win32::gdi::WindowOfDC(dc), nullptr);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 4));  // a closed DC draws nothing
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
}

// A paint-like cycle many times over leaves no object and no DC behind.
TEST(GdiObjects, CountsUnchangedAfterManyDrawCycles) {
    // One surface serves every cycle, so only the DC and the three objects come and go.
    auto surface = std::make_shared<win32::Surface>(100, 100);
    int objects = LiveObjectCount();
    int dcs = OpenDCCount();
    for (int cycle = 0; cycle < 200; ++cycle) {
        HDC dc = win32::gdi::OpenWindowDC(nullptr, {surface, {0, 0}, {0, 0, 100, 100}});
        HPEN pen = CreatePen(PS_SOLID, 3, RGB(128, 128, 128));
        HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
        HFONT font = MakeFont(25, 12);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldFont = SelectObject(dc, font);
        // The remainder keeps the figure on the surface: cycle 179 draws from 89 to 99, cycle 180
        // starts again at 0.
        RoundRect(dc, cycle % 90, 0, cycle % 90 + 10, 10, 3, 3);
        // Lies wholly above and to the left of the surface, so the path that draws nothing is run
        // through as well.
        Ellipse(dc, -10, -10, 0, 0);
        // The length is in bytes: two characters of two bytes each.
        TextOutA(dc, 0, 50, "开始", 4);
        // The old objects go back before the deletions. Otherwise DeleteObject would refuse, and
        // 200 cycles would leave 600 objects behind.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldFont);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
        win32::gdi::CloseWindowDC(dc);
    }
    EXPECT_EQ(LiveObjectCount(), objects);
    EXPECT_EQ(OpenDCCount(), dcs);
}

// A refused creation returns null and must not have raised the live count on the way.
TEST(GdiObjects, UnsupportedPenStylesAndNullFontAreRefused) {
    int before = LiveObjectCount();
    EXPECT_EQ(CreatePen(2 /* PS_DOT */, 1, 0), nullptr);
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
