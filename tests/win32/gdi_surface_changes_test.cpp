// What drawing changes in a surface, as the parts handed to the host: pixels that keep their
// value are no change, changed rows run together into rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/win32/gdi_test_support.h"
#include "win32/win32.h"

using gdi_test::SurfaceDC;

namespace {

// Each case draws on a fresh 40 by 40 surface through its DC, then takes the surface's list of
// changed parts and compares it, in order, with the expected rectangles. Rectangles are half-open:
// right and bottom lie just outside. A second take must come back empty, so taking the list also
// clears it.
constexpr COLORREF kGrey = RGB(16, 32, 48);  // the surface's fill, 0x102030

void Fill(HDC dc, RECT box, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct ChangeCase {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<RECT> parts;
};

TEST(GdiSurfaceChanges, OnlyPixelsThatTakeANewValueAreHandedOn) {
    const ChangeCase cases[] = {
        {"the colour already there",
         [](HDC dc) {
             Fill(dc, {0, 0, 40, 40}, kGrey);
         },
         {}},
        {"one square",
         [](HDC dc) {
             Fill(dc, {2, 3, 6, 5}, RGB(255, 0, 0));
         },
         {{2, 3, 6, 5}}},
        {"part of a box over what is there",
         [](HDC dc) {
             Fill(dc, {10, 10, 20, 20}, kGrey);
             Fill(dc, {14, 12, 16, 13}, RGB(0, 255, 0));
         },
         {{14, 12, 16, 13}}},
        {"rows apart",
         [](HDC dc) {
             // Unchanged rows 2 to 19 lie between the squares, so they stay two parts, listed from
             // the top.
             Fill(dc, {0, 0, 2, 2}, RGB(255, 0, 0));
             Fill(dc, {30, 20, 32, 22}, RGB(255, 0, 0));
         },
         {{0, 0, 2, 2}, {30, 20, 32, 22}}},
        {"rows that follow each other run together",
         [](HDC dc) {
             // Rows 0-1 change in columns 0-1 and rows 2-3 in columns 5-6. With no unchanged row
             // between them they form one part spanning columns 0 to 6, unchanged pixels included.
             Fill(dc, {0, 0, 2, 2}, RGB(255, 0, 0));
             Fill(dc, {5, 2, 7, 4}, RGB(255, 0, 0));
         },
         {{0, 0, 7, 4}}},
        {"changed and changed back",
         [](HDC dc) {
             Fill(dc, {3, 3, 5, 5}, RGB(255, 0, 0));
             Fill(dc, {3, 3, 5, 5}, kGrey);
         },
         {{3, 3, 5, 5}}},  // both writes changed pixels: the host is told all the same
        {"many runs become their bounding box",
         [](HDC dc) {
             // Draws single pixels on the diagonal at 0, 2, up to 38, giving 20 runs of rows with
             // gaps between them.
             for (int y = 0; y < 40; y += 2) {
                 Fill(dc, {y, y, y + 1, y + 1}, RGB(255, 0, 0));
             }
             // Joins the run at row 38 and stretches the bounding box to the corner; without it
             // the box would end at 39.
             Fill(dc, {39, 39, 40, 40}, RGB(255, 0, 0));
         },
         {{0, 0, 40, 40}}},
    };
    for (const ChangeCase& c : cases) {
        // The fill is a raw pixel with red in the high byte, whereas a COLORREF keeps red in the
        // low byte. So kGrey is numerically 0x302010 yet draws this same pixel.
        SurfaceDC target(40, 40, 0x102030);
        c.draw(target.dc);
        const std::vector<RECT> parts = target.surface->TakeChangedParts();
        // Stops on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.name;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(SameRect(parts[i], c.parts[i]))
                << c.name << ": part " << i << " is (" << parts[i].left << ", " << parts[i].top
                << ")-(" << parts[i].right << ", " << parts[i].bottom << ")";
        }
        EXPECT_TRUE(target.surface->TakeChangedParts().empty()) << c.name << ": taken once";
    }
}

}  // namespace
