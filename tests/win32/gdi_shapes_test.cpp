// Figures and lines on a bare surface: sizes, colours, pen widths, fill, drawing order, clipping.
#include <gtest/gtest.h>

#include "tests/support/colours.h"
#include "tests/win32/gdi_test_support.h"
#include "win32/win32.h"

using test_support::ColourAt;
using test_support::PixelIs;

using gdi_test::SurfaceDC;

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBackground = 0x102030;

// Selects a pen and brush for one test and puts the old ones back afterwards.
class Tools {
public:
    Tools(HDC dc, HGDIOBJ pen, HGDIOBJ brush) : dc_(dc), pen_(pen), brush_(brush) {
        oldPen_ = SelectObject(dc, pen);
        oldBrush_ = SelectObject(dc, brush);
    }
    ~Tools() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        DeleteObject(pen_);
        DeleteObject(brush_);
    }

private:
    HDC dc_;
    HGDIOBJ pen_, brush_, oldPen_, oldBrush_;
};

enum class Figure { Rectangle, RoundRect, Ellipse };

BOOL Draw(Figure figure, HDC dc, int l, int t, int r, int b) {
    switch (figure) {
        case Figure::Rectangle:
            return Rectangle(dc, l, t, r, b);
        case Figure::RoundRect:
            return RoundRect(dc, l, t, r, b, 3, 3);
        case Figure::Ellipse:
            return Ellipse(dc, l, t, r, b);
    }
    return FALSE;
}

struct FigureCase {
    const char* name;
    Figure figure;
    int penWidth;
    // Pixels relative to the box corner (20, 30) of a 10 x 10 box, and what each must show.
    std::vector<std::pair<POINT, std::uint32_t>> expected;
};

TEST(GdiShapes, FigurePixels) {
    constexpr std::uint32_t pen = 0x808080, brush = 0xC0C0C0;
    const FigureCase cases[] = {
        {"brick",
         Figure::RoundRect,
         3,
         {{{1, 0}, pen},
          {{0, 1}, pen},
          {{2, 2}, pen},
          {{9, 5}, pen},
          {{5, 9}, pen},
          {{3, 3}, brush},
          {{6, 6}, brush},
          {{0, 0}, kBackground},
          {{9, 9}, kBackground},
          {{10, 5}, kBackground},
          {{5, 10}, kBackground},
          {{-1, 5}, kBackground}}},
        {"square",
         Figure::Rectangle,
         3,
         {{{0, 0}, pen},
          {{9, 9}, pen},
          {{2, 7}, pen},
          {{3, 3}, brush},
          {{6, 6}, brush},
          {{10, 10}, kBackground},
          {{-1, -1}, kBackground}}},
        {"thin square",
         Figure::Rectangle,
         1,
         {{{0, 0}, pen},
          {{9, 0}, pen},
          {{0, 9}, pen},
          {{1, 1}, brush},
          {{8, 8}, brush},
          {{10, 0}, kBackground}}},
        {"disc",
         Figure::Ellipse,
         1,
         {{{0, 0}, kBackground},
          {{9, 0}, kBackground},
          {{0, 9}, kBackground},
          {{4, 0}, pen},
          {{0, 4}, pen},
          {{9, 5}, pen},
          {{5, 9}, pen},
          {{4, 4}, brush},
          {{2, 2}, brush},
          {{7, 7}, brush}}},
    };
    for (const auto& c : cases) {
        SurfaceDC target(60, 60, kBackground);
        Tools tools(target.dc, CreatePen(PS_SOLID, c.penWidth, RGB(128, 128, 128)),
                    CreateSolidBrush(RGB(192, 192, 192)));
        EXPECT_TRUE(Draw(c.figure, target.dc, 20, 30, 30, 40)) << c.name;
        for (const auto& [point, pixel] : c.expected) {
            EXPECT_TRUE(PixelIs(target, 20 + point.x, 30 + point.y, pixel))
                << c.name << " at (" << point.x << ", " << point.y << ")";
        }
        // Nothing outside the box.
        EXPECT_EQ(target.CountOutside(kBackground, RECT{20, 30, 30, 40}), 60 * 60 - 100) << c.name;
    }
}

// A figure's rows do not depend on where it stands or on what was drawn before it.
TEST(GdiShapes, AFigureIsTheSameWhereverAndAfterWhateverItIsDrawn) {
    SurfaceDC target(200, 60, kBackground);
    auto brick = [&](int x, int y, int penWidth) {
        Tools tools(target.dc, CreatePen(PS_SOLID, penWidth, RGB(128, 128, 128)),
                    CreateSolidBrush(RGB(192, 192, 192)));
        RoundRect(target.dc, x, y, x + 10, y + 10, 3, 3);
    };
    brick(0, 0, 3);
    brick(20, 0, 1);               // the same box with another pen
    for (int i = 0; i < 5; ++i) {  // other figures, more than are kept
        Tools tools(target.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)),
                    CreateSolidBrush(RGB(255, 0, 0)));
        Ellipse(target.dc, 40 + 20 * i, 0, 50 + 22 * i, 12 + i);
    }
    brick(157, 43, 3);
    brick(183, 21, 1);
    int differences = 0;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            differences += target.At(x, y) != target.At(157 + x, 43 + y);
            differences += target.At(20 + x, y) != target.At(183 + x, 21 + y);
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_NE(target.At(2, 2), target.At(22, 2)) << "the pens differ";
}

// The black trailing square covers a serpent square drawn at the same place, for every figure.
TEST(GdiShapes, BlackRectangleCoversAnyFigureOfTheSameBox) {
    for (Figure figure : {Figure::RoundRect, Figure::Ellipse, Figure::Rectangle}) {
        SurfaceDC target(40, 40, kBlack);
        {
            Tools green(target.dc, CreatePen(PS_SOLID, 3, RGB(0, 128, 0)),
                        CreateSolidBrush(RGB(0, 255, 0)));
            Draw(figure, target.dc, 15, 12, 25, 22);
        }
        ASSERT_GT(target.Count(0x00FF00, RECT{15, 12, 25, 22}), 0);
        ASSERT_GT(target.Count(0x008000, RECT{15, 12, 25, 22}), 0);
        {
            Tools black(target.dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 0)),
                        CreateSolidBrush(RGB(0, 0, 0)));
            Rectangle(target.dc, 15, 12, 25, 22);
        }
        EXPECT_EQ(target.Count(kBlack, RECT{0, 0, 40, 40}), 40 * 40);
    }
}

TEST(GdiShapes, NullPenAndNullBrush) {
    SurfaceDC target(30, 30, kBackground);
    {
        Tools noOutline(target.dc, GetStockObject(NULL_PEN), CreateSolidBrush(RGB(255, 0, 0)));
        Rectangle(target.dc, 0, 0, 10, 10);
    }
    EXPECT_EQ(target.Count(0xFF0000, RECT{0, 0, 10, 10}), 100);  // the brush fills the whole box
    {
        Tools noFill(target.dc, CreatePen(PS_SOLID, 2, RGB(0, 0, 255)), GetStockObject(NULL_BRUSH));
        Rectangle(target.dc, 10, 10, 20, 20);
    }
    EXPECT_EQ(target.Count(0x0000FF, RECT{10, 10, 20, 20}), 100 - 36);  // a 2-pixel frame
    EXPECT_EQ(target.Count(kBackground, RECT{12, 12, 18, 18}), 36);     // inside untouched
}

TEST(GdiShapes, FiguresAreClippedAtTheSurfaceAndTheDCClip) {
    // The food at its hidden place (-10, -10) leaves every pixel as it was.
    SurfaceDC target(800, 600, kBackground);
    Tools tools(target.dc, GetStockObject(WHITE_PEN), CreateSolidBrush(RGB(255, 0, 0)));
    EXPECT_TRUE(Ellipse(target.dc, -10, -10, 0, 0));
    EXPECT_EQ(target.Count(kBackground, RECT{0, 0, 800, 600}), 800 * 600);
    // A brick hanging over the right edge is cut there.
    EXPECT_TRUE(RoundRect(target.dc, 795, 100, 805, 110, 3, 3));
    EXPECT_TRUE(PixelIs(target, 795, 105, 0xFFFFFFu));
    EXPECT_TRUE(PixelIs(target, 799, 105, 0xFF0000u));
    EXPECT_EQ(target.CountOutside(kBackground, RECT{795, 100, 800, 110}), 800 * 600 - 50);
    // Far outside, huge and inverted boxes draw nothing outside the surface and do not crash.
    EXPECT_TRUE(Rectangle(target.dc, 2000000000, 5, -2000000000, -5));
    EXPECT_TRUE(Ellipse(target.dc, -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647));

    // A child-like DC: origin (100, 50), clip (100, 50)-(150, 80).
    SurfaceDC child(200, 200, kBackground, RECT{100, 50, 150, 80}, POINT{100, 50});
    HGDIOBJ oldBrush = SelectObject(child.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(child.dc, -20, -20, 100, 100);
    SelectObject(child.dc, oldBrush);
    EXPECT_EQ(child.Count(kBlack, RECT{100, 50, 150, 80}), 50 * 30);
    EXPECT_EQ(child.CountOutside(kBackground, RECT{100, 50, 150, 80}), 200 * 200 - 50 * 30);
}

// The hover frame of the title menu: a 3-pixel outline, closed, with the inside untouched.
TEST(GdiShapes, PolylineFrame) {
    SurfaceDC target(800, 600, kBlack);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 128, 0));
    HGDIOBJ old = SelectObject(target.dc, pen);
    const POINT frame[] = {{335, 240}, {460, 240}, {460, 285}, {335, 285}, {335, 240}};
    EXPECT_TRUE(Polyline(target.dc, frame, 5));
    SelectObject(target.dc, old);
    DeleteObject(pen);

    constexpr std::uint32_t green = 0x008000;
    // Every pixel within one pixel of the outline path is green, corners included.
    for (int x = 334; x <= 461; ++x) {
        for (int y : {239, 240, 241, 284, 285, 286}) {
            EXPECT_TRUE(PixelIs(target, x, y, green));
        }
    }
    for (int y = 239; y <= 286; ++y) {
        for (int x : {334, 335, 336, 459, 460, 461}) {
            EXPECT_TRUE(PixelIs(target, x, y, green));
        }
    }
    EXPECT_EQ(target.Count(kBlack, RECT{337, 242, 459, 284}), 122 * 42);        // inside untouched
    EXPECT_EQ(target.Count(green, RECT{0, 0, 800, 600}), 128 * 48 - 122 * 42);  // nothing else
    EXPECT_FALSE(Polyline(target.dc, frame, 1));
    EXPECT_FALSE(Polyline(target.dc, nullptr, 5));
}

struct LineCase {
    POINT from, to;
    int width;
    std::vector<POINT> on;
    std::vector<POINT> off;
};

TEST(GdiShapes, Lines) {
    const LineCase cases[] = {
        // One-pixel lines leave out their last point.
        {{2, 2}, {12, 2}, 1, {{2, 2}, {11, 2}}, {{12, 2}, {1, 2}, {5, 3}}},
        {{5, 5}, {5, 0}, 1, {{5, 5}, {5, 1}}, {{5, 0}, {5, 6}}},
        {{0, 0}, {10, 10}, 1, {{0, 0}, {5, 5}, {9, 9}}, {{10, 10}, {1, 0}}},
        {{0, 10}, {10, 5}, 1, {{0, 10}, {9, 6}}, {{10, 5}}},
        // Wide lines are square-ended and include both ends.
        {{4, 4}, {14, 4}, 3, {{3, 3}, {15, 5}, {9, 4}}, {{2, 4}, {16, 4}, {9, 6}}},
        {{4, 4}, {14, 14}, 3, {{3, 3}, {15, 15}, {9, 9}, {10, 9}}, {{2, 2}, {16, 16}, {14, 4}}},
        {{4, 4}, {14, 4}, 2, {{4, 4}, {15, 5}}, {{3, 4}, {16, 4}, {9, 6}}},
    };
    for (const auto& c : cases) {
        SurfaceDC target(30, 30, kBlack);
        HPEN pen = CreatePen(PS_SOLID, c.width, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(target.dc, pen);
        MoveToEx(target.dc, c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(target.dc, c.to.x, c.to.y));
        POINT position{};
        MoveToEx(target.dc, 0, 0, &position);
        EXPECT_EQ(position.x, c.to.x);
        EXPECT_EQ(position.y, c.to.y);
        SelectObject(target.dc, old);
        DeleteObject(pen);
        for (POINT p : c.on) {
            EXPECT_TRUE(PixelIs(target, p.x, p.y, 0xFFFFFFu))
                << c.from.x << "," << c.from.y << " w" << c.width << " at " << p.x << "," << p.y;
        }
        for (POINT p : c.off) {
            EXPECT_TRUE(PixelIs(target, p.x, p.y, kBlack))
                << c.from.x << "," << c.from.y << " w" << c.width << " at " << p.x << "," << p.y;
        }
    }
}

TEST(GdiShapes, LinesFarOutsideAreClippedQuickly) {
    SurfaceDC target(50, 50, kBlack);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(target.dc, pen);
    MoveToEx(target.dc, -2000000000, 25, nullptr);
    LineTo(target.dc, 2000000000, 25);
    MoveToEx(target.dc, -2000000000, -2000000000, nullptr);
    LineTo(target.dc, 2000000000, 2000000000);
    SelectObject(target.dc, old);
    DeleteObject(pen);
    EXPECT_EQ(target.Count(0xFFFFFF, RECT{0, 25, 50, 26}), 50);
    EXPECT_TRUE(PixelIs(target, 10, 10, 0xFFFFFFu));
}

TEST(GdiShapes, SetPixelAndGetPixel) {
    SurfaceDC target(10, 10, kBlack, RECT{2, 2, 8, 8});
    EXPECT_EQ(SetPixel(target.dc, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_TRUE(PixelIs(target, 3, 4, 0x0A141Eu));
    EXPECT_TRUE(ColourAt(3, 4, GetPixel(target.dc, 3, 4), RGB(10, 20, 30)));
    EXPECT_EQ(SetPixel(target.dc, 1, 1, RGB(1, 1, 1)), CLR_INVALID);  // outside the clip
    EXPECT_TRUE(ColourAt(1, 1, GetPixel(target.dc, 1, 1), CLR_INVALID));
    EXPECT_TRUE(ColourAt(100, -5, GetPixel(target.dc, 100, -5), CLR_INVALID));
    EXPECT_TRUE(PixelIs(target, 1, 1, kBlack));
}

TEST(GdiShapes, FillRectUsesTheGivenBrushOnly) {
    SurfaceDC target(20, 20, kBlack);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT box{5, 5, 15, 10};
    EXPECT_TRUE(FillRect(target.dc, &box, red));
    EXPECT_EQ(target.Count(0xFF0000, RECT{0, 0, 20, 20}), 50);
    EXPECT_EQ(target.Count(0xFF0000, box), 50);
    EXPECT_FALSE(FillRect(target.dc, &box, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_PEN))));
    EXPECT_FALSE(FillRect(target.dc, nullptr, red));
    DeleteObject(red);
    EXPECT_FALSE(FillRect(target.dc, &box, red));  // deleted brush
}

}  // namespace
