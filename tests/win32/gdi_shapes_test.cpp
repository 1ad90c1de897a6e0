// Figures and lines on a bare surface: sizes, colours, pen widths, fill, drawing order, clipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    int penStyle;
    int penWidth;
    // The pixels around the 10 x 10 box at (20, 30), from (18, 28): '#' pen, 'o' brush, '.' the
    // background. A pen wider than one pixel is centred on the outline unless it is
    // PS_INSIDEFRAME; a 3-pixel pen ends in round joins that cover the whole 3 x 3 corner.
    std::vector<std::string> art;
};

TEST(GdiShapes, FigurePixels) {
    // clang-format off
    const FigureCase cases[] = {
        {"brick",
         Figure::RoundRect,
         PS_SOLID,
         3,
         {"..............",
          "..##########..",
          ".############.",
          ".############.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".############.",
          ".############.",
          "..##########..",
          ".............."}},
        {"square",
         Figure::Rectangle,
         PS_SOLID,
         3,
         {"..............",
          ".############.",
          ".############.",
          ".############.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".###oooooo###.",
          ".############.",
          ".############.",
          ".############.",
          ".............."}},
        {"even pen: the extra pixel on the top and left outside",
         Figure::Rectangle,
         PS_SOLID,
         2,
         {"..............",
          ".###########..",
          ".###########..",
          ".##ooooooo##..",
          ".##ooooooo##..",
          ".##ooooooo##..",
          ".##ooooooo##..",
          ".##ooooooo##..",
          ".##ooooooo##..",
          ".##ooooooo##..",
          ".###########..",
          ".###########..",
          "..............",
          ".............."}},
        {"inside frame",
         Figure::Rectangle,
         PS_INSIDEFRAME,
         3,
         {"..............",
          "..............",
          "..##########..",
          "..##########..",
          "..##########..",
          "..###oooo###..",
          "..###oooo###..",
          "..###oooo###..",
          "..###oooo###..",
          "..##########..",
          "..##########..",
          "..##########..",
          "..............",
          ".............."}},
        {"thin square",
         Figure::Rectangle,
         PS_SOLID,
         1,
         {"..............",
          "..............",
          "..##########..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..##########..",
          "..............",
          ".............."}},
        {"disc: a thin rim, each pixel with a side outside",
         Figure::Ellipse,
         PS_SOLID,
         1,
         {"..............",
          "..............",
          ".....####.....",
          "....#oooo#....",
          "...#oooooo#...",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "..#oooooooo#..",
          "...#oooooo#...",
          "....#oooo#....",
          ".....####.....",
          "..............",
          ".............."}},
    };
    // clang-format on
    constexpr std::uint32_t pen = 0x808080, brush = 0xC0C0C0;
    for (const auto& c : cases) {
        SurfaceDC target(60, 60, kBackground);
        Tools tools(target.dc, CreatePen(c.penStyle, c.penWidth, RGB(128, 128, 128)),
                    CreateSolidBrush(RGB(192, 192, 192)));
        EXPECT_TRUE(Draw(c.figure, target.dc, 20, 30, 30, 40)) << c.name;
        int marked = 0;
        for (int row = 0; row < static_cast<int>(c.art.size()); ++row) {
            for (int column = 0; column < static_cast<int>(c.art[row].size()); ++column) {
                char mark = c.art[row][column];
                std::uint32_t wanted = mark == '#' ? pen : mark == 'o' ? brush : kBackground;
                marked += mark != '.';
                EXPECT_TRUE(PixelIs(target, 18 + column, 28 + row, wanted))
                    << c.name << " at (" << column - 2 << ", " << row - 2 << ")";
            }
        }
        // Nothing outside the drawing.
        EXPECT_EQ(target.CountOutside(kBackground, RECT{18, 28, 32, 42}), 60 * 60 - 14 * 14)
            << c.name;
        EXPECT_EQ(target.Count(kBackground, RECT{18, 28, 32, 42}), 14 * 14 - marked) << c.name;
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
    brick(2, 2, 3);
    brick(22, 2, 1);               // the same box with another pen
    for (int i = 0; i < 5; ++i) {  // other figures, more than are kept
        Tools tools(target.dc, CreatePen(PS_SOLID, 1, RGB(255, 255, 255)),
                    CreateSolidBrush(RGB(255, 0, 0)));
        Ellipse(target.dc, 40 + 20 * i, 0, 50 + 22 * i, 12 + i);
    }
    brick(157, 43, 3);
    brick(183, 21, 1);
    int differences = 0;
    for (int y = -2; y < 12; ++y) {  // the 3-pixel pen reaches one pixel outside the box
        for (int x = -2; x < 12; ++x) {
            differences += target.At(2 + x, 2 + y) != target.At(157 + x, 43 + y);
            differences += target.At(22 + x, 2 + y) != target.At(183 + x, 21 + y);
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_NE(target.At(3, 3), target.At(23, 3)) << "the pens differ";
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
    // Without a pen a Rectangle's inside is one pixel narrower and lower than its box.
    EXPECT_EQ(target.Count(0xFF0000, RECT{0, 0, 30, 30}), 81);
    EXPECT_EQ(target.Count(0xFF0000, RECT{0, 0, 9, 9}), 81);
    {
        Tools noFill(target.dc, CreatePen(PS_SOLID, 3, RGB(0, 0, 255)), GetStockObject(NULL_BRUSH));
        Rectangle(target.dc, 10, 10, 20, 20);
    }
    EXPECT_EQ(target.Count(0x0000FF, RECT{0, 0, 30, 30}), 144 - 36);  // a 3-pixel frame
    EXPECT_EQ(target.Count(0x0000FF, RECT{9, 9, 21, 21}), 144 - 36);
    EXPECT_EQ(target.Count(kBackground, RECT{12, 12, 18, 18}), 36);  // inside untouched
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

// A wide pen on figures larger than the surface, and on one too tall to keep whole: the pen's
// outer half falls outside the box, and huge boxes neither overflow nor crash.
TEST(GdiShapes, WidePensOnHugeAndTallFigures) {
    SurfaceDC target(50, 50, kBackground);
    Tools tools(target.dc, CreatePen(PS_SOLID, 5, RGB(0, 0, 255)),
                CreateSolidBrush(RGB(255, 0, 0)));
    EXPECT_TRUE(Rectangle(target.dc, -10, -10, 2000, 2000));
    EXPECT_EQ(target.Count(0xFF0000, RECT{0, 0, 50, 50}), 50 * 50) << "the pen lies outside";
    EXPECT_TRUE(Ellipse(target.dc, -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647));
    EXPECT_TRUE(RoundRect(target.dc, -2147483647 - 1, 0, 2147483647, 3, 40, 40));
    // 1500 rows: worked out row by row. Its 5-pixel pen covers columns 3 to 7 and 42 to 46,
    // and rows from 3 on.
    SurfaceDC tall(50, 50, kBackground);
    Tools tallTools(tall.dc, CreatePen(PS_SOLID, 5, RGB(0, 0, 255)),
                    CreateSolidBrush(RGB(255, 0, 0)));
    EXPECT_TRUE(Rectangle(tall.dc, 5, 5, 45, 1500));
    const std::pair<int, std::uint32_t> row30[] = {
        {2, kBackground}, {3, 0x0000FF},  {7, 0x0000FF},  {8, 0xFF0000},
        {41, 0xFF0000},   {42, 0x0000FF}, {46, 0x0000FF}, {47, kBackground}};
    for (const auto& [x, pixel] : row30) {
        EXPECT_EQ(tall.At(x, 30), pixel) << x;
    }
    EXPECT_EQ(tall.At(25, 2), kBackground);
    EXPECT_EQ(tall.At(25, 3), 0x0000FFu);
    EXPECT_EQ(tall.At(25, 8), 0xFF0000u);
    EXPECT_EQ(tall.At(25, 49), 0xFF0000u);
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
        // Wide lines cover the pixels within half the pen of them, both ends included: round
        // ends, which for a 3-pixel pen fill the whole 3 x 3 square around an end.
        {{4, 4}, {14, 4}, 3, {{3, 3}, {15, 5}, {9, 4}}, {{2, 4}, {16, 4}, {9, 6}}},
        {{4, 4}, {14, 14}, 3, {{3, 3}, {15, 15}, {9, 9}, {10, 9}}, {{2, 2}, {16, 16}, {14, 4}}},
        {{10, 10}, {10, 10}, 5, {{8, 9}, {12, 11}, {9, 8}, {10, 12}}, {{8, 8}, {12, 12}, {7, 10}}},
        {{4, 20}, {14, 20}, 5, {{3, 19}, {2, 20}, {16, 21}, {9, 22}}, {{2, 18}, {16, 22}, {9, 23}}},
        // An even pen's extra row and column lie above and left of the points.
        {{4, 4}, {14, 4}, 2, {{3, 3}, {14, 4}}, {{2, 4}, {15, 4}, {9, 5}}},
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
