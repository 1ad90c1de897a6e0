// The walls in pixels: truncation, grid snap, the collision and drawing rules, the bricks.
#include <iterator>

#include "tests/game/rules_fixture.h"

namespace {

// Left and top are 0, so right and bottom are the full width and height by which the wall
// fractions are multiplied.
const ClientRect CLIENT_800_600 = {0, 0, 800, 600};

// One expected wall followed through its stages: cut to whole pixels, moved to the grid, filled
// with bricks. The fields depend on each other, so change them together: level 1 slot 0 runs from
// x 170 to 650 once snapped, and those 480 pixels make 48 bricks.
struct WallRow {
    int level;  // as shown to the player, 1 to 10
    // Counts from 0, unlike level, so it indexes the level's segments directly.
    int slot;
    // Client size times fraction with the decimals dropped: level 8 slot 0 ends at y 245 because
    // 600 * 0.41 falls just short of 246.
    PixelSegment truncated;
    // Each coordinate goes to the next multiple of 10 above it, even if it is one already: 160
    // becomes 170, 486 becomes 490.
    PixelSegment snapped;
    int bricks;
    CellPos first;
    // One cell before the snapped end, which is exclusive: a run ending at 650 has its last brick
    // at 640.
    CellPos last;
};

// Every wall of the ten levels at an 800 x 600 client.
const WallRow WALLS_800_600[] = {
    {1, 0, {160, 300, 640, 300}, {170, 310, 650, 310}, 48, {170, 310}, {640, 310}},
    {2, 0, {160, 120, 160, 480}, {170, 130, 170, 490}, 36, {170, 130}, {170, 480}},
    {2, 1, {640, 120, 640, 480}, {650, 130, 650, 490}, 36, {650, 130}, {650, 480}},
    {3, 0, {160, 120, 640, 120}, {170, 130, 650, 130}, 48, {170, 130}, {640, 130}},
    {3, 1, {640, 120, 640, 480}, {650, 130, 650, 490}, 36, {650, 130}, {650, 480}},
    {4, 0, {160, 300, 480, 300}, {170, 310, 490, 310}, 32, {170, 310}, {480, 310}},
    {4, 1, {640, 120, 640, 480}, {650, 130, 650, 490}, 36, {650, 130}, {650, 480}},
    {5, 0, {160, 300, 640, 300}, {170, 310, 650, 310}, 48, {170, 310}, {640, 310}},
    {5, 1, {400, 120, 400, 480}, {410, 130, 410, 490}, 36, {410, 130}, {410, 480}},
    {6, 0, {160, 120, 160, 480}, {170, 130, 170, 490}, 36, {170, 130}, {170, 480}},
    {6, 1, {160, 120, 640, 120}, {170, 130, 650, 130}, 48, {170, 130}, {640, 130}},
    {6, 2, {640, 120, 640, 480}, {650, 130, 650, 490}, 36, {650, 130}, {650, 480}},
    {7, 0, {160, 120, 560, 120}, {170, 130, 570, 130}, 40, {170, 130}, {560, 130}},
    {7, 1, {160, 120, 160, 420}, {170, 130, 170, 430}, 30, {170, 130}, {170, 420}},
    {7, 2, {640, 180, 640, 486}, {650, 190, 650, 490}, 30, {650, 190}, {650, 480}},
    {7, 3, {240, 480, 640, 480}, {250, 490, 650, 490}, 40, {250, 490}, {640, 490}},
    {8, 0, {240, 60, 240, 245}, {250, 70, 250, 250}, 18, {250, 70}, {250, 240}},
    {8, 1, {80, 240, 240, 240}, {90, 250, 250, 250}, 16, {90, 250}, {240, 250}},
    {8, 2, {400, 60, 400, 540}, {410, 70, 410, 550}, 48, {410, 70}, {410, 540}},
    {8, 3, {560, 360, 560, 540}, {570, 370, 570, 550}, 18, {570, 370}, {570, 540}},
    {8, 4, {560, 360, 720, 360}, {570, 370, 730, 370}, 16, {570, 370}, {720, 370}},
    {9, 0, {160, 120, 400, 120}, {170, 130, 410, 130}, 24, {170, 130}, {400, 130}},
    {9, 1, {400, 120, 400, 486}, {410, 130, 410, 490}, 36, {410, 130}, {410, 480}},
    {9, 2, {160, 480, 400, 480}, {170, 490, 410, 490}, 24, {170, 490}, {400, 490}},
    {9, 3, {560, 300, 720, 300}, {570, 310, 730, 310}, 16, {570, 310}, {720, 310}},
    {10, 0, {240, 120, 560, 120}, {250, 130, 570, 130}, 32, {250, 130}, {560, 130}},
    {10, 1, {240, 120, 240, 480}, {250, 130, 250, 490}, 36, {250, 130}, {250, 480}},
    {10, 2, {240, 300, 640, 300}, {250, 310, 650, 310}, 40, {250, 310}, {640, 310}},
    {10, 3, {640, 180, 640, 420}, {650, 190, 650, 430}, 24, {650, 190}, {650, 420}},
    {10, 4, {160, 480, 640, 480}, {170, 490, 650, 490}, 48, {170, 490}, {640, 490}},
};

// Null is a normal answer here and means that the slot holds no wall. The first match wins, so a
// duplicated row would go unnoticed by callers; the wall count in SlotsAfterTheWallsAreEmpty
// catches that.
const WallRow* FindWall(int level, int slot) {
    for (const WallRow& row : WALLS_800_600) {
        if (row.level == level && row.slot == slot) {
            return &row;
        }
    }
    return nullptr;
}

// Checks every wall slot of every level against the table, with `adjust` applied to the
// table's snapped value first (for other client sizes).
template <typename Adjust>
void ExpectSnappedWalls(const ClientRect& client, Adjust adjust) {
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        // Empty slots are visited too, so a wall that the table doesn't list fails the test.
        for (int slot = 0; slot < MAX_WALL_SEGMENTS; ++slot) {
            SCOPED_TRACE(::testing::Message() << "level " << level << " slot " << slot << " at "
                                              << client.right << " x " << client.bottom);
            const WallRow* row = FindWall(level, slot);
            if (row == nullptr) {
                // An empty slot stays all zero at any client size, so adjust is not applied to it.
                EXPECT_EQ(SegmentPixels(client, level - 1, slot), (PixelSegment{0, 0, 0, 0}));
                continue;
            }
            // The callback gets the whole row, not just the pixels, so it can single out walls by
            // level and slot.
            const PixelSegment expected = adjust(*row);
            EXPECT_EQ(SegmentPixels(client, level - 1, slot), expected);
            // Both functions must agree here because no listed wall starts at x 0, the one case
            // where they differ.
            EXPECT_EQ(SegmentDrawPixels(client, level - 1, slot), expected);
        }
    }
}

}  // namespace

TEST(WallTable, EveryWallAt800x600) {
    for (const WallRow& row : WALLS_800_600) {
        SCOPED_TRACE(::testing::Message() << "level " << row.level << " slot " << row.slot);
        const int index = row.level - 1;
        EXPECT_EQ(WallToPixels(CLIENT_800_600, LEVEL_TABLE[index].segments[row.slot]),
                  row.truncated);
        EXPECT_EQ(SegmentPixels(CLIENT_800_600, index, row.slot), row.snapped);
        EXPECT_EQ(SegmentDrawPixels(CLIENT_800_600, index, row.slot), row.snapped);

        const std::vector<CellPos> bricks = SegmentBricks(CLIENT_800_600, index, row.slot);
        // Must be an ASSERT: front(), back() and the indexing below need a list of the expected
        // length.
        ASSERT_EQ(static_cast<int>(bricks.size()), row.bricks);
        EXPECT_EQ(bricks.front(), row.first);
        EXPECT_EQ(bricks.back(), row.last);
        // One brick per cell from first to last, none skipped.
        const int stepX = (row.last.x - row.first.x) / (row.bricks - 1);
        const int stepY = (row.last.y - row.first.y) / (row.bricks - 1);
        // Ties the step to one cell whichever way the wall runs. Level 1 slot 0 gives (640 - 170)
        // / 47 = 10 and 0 / 47 = 0, so 100 + 0 matches 10 * 10.
        EXPECT_EQ(stepX * stepX + stepY * stepY, CELL_SIZE * CELL_SIZE);
        for (int k = 0; k < row.bricks; ++k) {
            EXPECT_EQ(bricks[k], (CellPos{row.first.x + stepX * k, row.first.y + stepY * k}));
        }
    }
}

TEST(WallTable, SlotsAfterTheWallsAreEmpty) {
    int walls = 0;
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        for (int slot = 0; slot < MAX_WALL_SEGMENTS; ++slot) {
            SCOPED_TRACE(::testing::Message() << "level " << index + 1 << " slot " << slot);
            const WallSegment& wall = LEVEL_TABLE[index].segments[slot];
            const bool empty = wall.x1 == 0.0 && wall.y1 == 0.0 && wall.x2 == 0.0 && wall.y2 == 0.0;
            // Works both ways: a wall without a row fails, and so does a row whose slot is empty.
            EXPECT_EQ(empty, FindWall(index + 1, slot) == nullptr);
            if (!empty) {
                ++walls;
                continue;
            }
            EXPECT_EQ(SegmentPixels(CLIENT_800_600, index, slot), (PixelSegment{0, 0, 0, 0}));
            // Drawing snaps the zeros to 10, which leaves a single point and therefore no bricks.
            EXPECT_EQ(SegmentDrawPixels(CLIENT_800_600, index, slot),
                      (PixelSegment{10, 10, 10, 10}));
            EXPECT_TRUE(SegmentBricks(CLIENT_800_600, index, slot).empty());
        }
    }
    // Finds rows that the lookups can't reveal, such as a duplicate or a level outside the range.
    EXPECT_EQ(walls, static_cast<int>(std::size(WALLS_800_600)));
}

TEST(WallTable, NumbersAndNames) {
    // Compared byte by byte, so this file and the level table must be compiled with the same
    // execution character set. If both used UTF-8 this comparison would still pass, which is why
    // the first name is also checked as bytes.
    const char* const names[LEVEL_COUNT] = {"第一关", "第二关", "第三关", "第四关", "第五关",
                                            "第六关", "第七关", "第八关", "第九关", "第十关"};
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        EXPECT_EQ(LEVEL_TABLE[index].number, index + 1);
        EXPECT_STREQ(LEVEL_TABLE[index].name, names[index]);
    }
    // The names are code page 936 bytes, not UTF-8.
    EXPECT_STREQ(LEVEL_TABLE[0].name, "\xB5\xDA\xD2\xBB\xB9\xD8");
}

TEST(WallTable, AllClientsFrom800x600To811x604MatchTheTable) {
    // 811 is the last width that fits, because of the walls ending at 0.9: 811 * 0.9 is cut to 729
    // and snaps to 730, while 812 * 0.9 is cut to 730 and snaps to 740.
    for (int width = 800; width <= 811; ++width) {
        // 604 is the last height that fits: 604 * 0.81 is cut to 489 and snaps to 490, while 605
        // gives 490 and snaps to 500.
        for (int height = 600; height <= 604; ++height) {
            ExpectSnappedWalls({0, 0, width, height},
                               [](const WallRow& row) { return row.snapped; });
        }
    }
}

TEST(WallTable, OnePixelNarrowerMovesEveryWallOneCellLeft) {
    // At 800 every x lands on a multiple of 10, so losing one pixel drops it below: 799 * 0.2 is
    // cut to 159 and snaps to 160 instead of 170. The height is unchanged, and so is y.
    ExpectSnappedWalls({0, 0, 799, 600}, [](const WallRow& row) {
        PixelSegment p = row.snapped;
        p.X1 -= CELL_SIZE;
        p.X2 -= CELL_SIZE;
        return p;
    });
    EXPECT_EQ(SegmentPixels({0, 0, 799, 600}, 0, 0), (PixelSegment{160, 310, 640, 310}));
}

TEST(WallTable, FiveMorePixelsOfHeightLengthenTheWallsEndingAt081) {
    ExpectSnappedWalls({0, 0, 800, 605}, [](const WallRow& row) {
        PixelSegment p = row.snapped;
        // The only two walls with a truncated end of 486. The next highest ends, such as 0.8, have
        // room to spare: 605 * 0.8 = 484 still snaps to 490.
        if ((row.level == 7 && row.slot == 2) || (row.level == 9 && row.slot == 1)) {
            p.Y2 = 500;
        }
        return p;
    });
    // Indexes count from 0, so this is level 7 slot 2: from 190 to 500 there is room for 31
    // bricks, one more than at height 600.
    EXPECT_EQ(SegmentBricks({0, 0, 800, 605}, 6, 2).size(), 31u);
    EXPECT_EQ(SegmentBricks({0, 0, 800, 605}, 8, 1).size(), 37u);
}

// One double multiplication, then truncation: no rounding to nearest, no extended precision.
TEST(WallTable, DoubleProductsAreTruncated) {
    struct Case {
        int size;
        double fraction;
        int truncated;
        int snapped;
    };
    const Case cases[] = {
        {600, 0.41, 245, 250},  // 245.99999999999997
        {600, 0.81, 486, 490},  // 486.00000000000006
        {700, 0.7, 489, 490},   // 489.99999999999994, one cell less than the exact 490 gives
        {800, 0.2, 160, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " * " << c.fraction);
        // The same fraction in all four places on a square client lets one case check both the x
        // and the y conversion.
        const WallSegment wall = {c.fraction, c.fraction, c.fraction, c.fraction};
        const PixelSegment p = WallToPixels({0, 0, c.size, c.size}, wall);
        EXPECT_EQ(p.X1, c.truncated);
        EXPECT_EQ(p.Y2, c.truncated);
        // Snapping can hide a wrong product, since 245 and 246 both give 250. The 700 * 0.7 case
        // shows it: 489 gives 490, but 490 would give 500.
        EXPECT_EQ(SegmentPixels({0, 0, c.size, c.size}, wall).Y1, c.snapped);
    }
    const WallSegment level8Slot0 = LEVEL_TABLE[7].segments[0];
    // Exact comparison is intended: it ties the fractions tried above to those the levels really
    // use.
    EXPECT_EQ(level8Slot0.y2, 0.41);
    EXPECT_EQ(LEVEL_TABLE[6].segments[2].y2, 0.81);
    EXPECT_EQ(LEVEL_TABLE[8].segments[1].y2, 0.81);
}

TEST(WallTable, SnapAlwaysMovesUp) {
    // The negative values pin down division that truncates toward zero: -5 / 10 is 0, plus 1,
    // times 10 gives 10. Rounding down would give 0 for -5 and -10 for -15.
    const int cases[][2] = {{0, 10},    {1, 10},    {9, 10},  {10, 20}, {160, 170},
                            {245, 250}, {486, 490}, {-5, 10}, {-10, 0}, {-15, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(SnapToGrid(c[0]), c[1]) << c[0];
    }
}

// A wall whose X1 converts to 0 is tested unsnapped and drawn snapped.
TEST(WallTable, WallStartingAtXZeroIsTestedUnsnapped) {
    // The second wall shows that the converted pixel decides, not the fraction: 800 * 0.001 = 0.8
    // is cut to 0.
    const WallSegment walls[] = {{0.0, 0.2, 0.0, 0.8}, {0.001, 0.2, 0.001, 0.8}};
    for (const WallSegment& wall : walls) {
        // X1 alone switches off snapping for the whole segment, so y keeps 120 and 480 as well.
        EXPECT_EQ(SegmentPixels(CLIENT_800_600, wall), (PixelSegment{0, 120, 0, 480}));
        EXPECT_EQ(SegmentDrawPixels(CLIENT_800_600, wall), (PixelSegment{10, 130, 10, 490}));
    }
}

TEST(BrickRun, OnlyStraightForwardSegmentsGiveBricks) {
    struct Case {
        PixelSegment p;
        std::vector<CellPos> bricks;
    };
    // The end is exclusive and only whole cells count: 200 to 230 gives bricks at 200, 210 and
    // 220, 15 pixels give one, and 5 give none.
    const Case cases[] = {
        {{100, 200, 100, 230}, {{100, 200}, {100, 210}, {100, 220}}},  // vertical, top to bottom
        {{100, 200, 130, 200}, {{100, 200}, {110, 200}, {120, 200}}},  // horizontal
        {{100, 200, 100, 215}, {{100, 200}}},                          // part of a cell dropped
        {{100, 200, 100, 205}, {}},
        {{100, 200, 100, 200}, {}},  // a point
        {{100, 230, 100, 200}, {}},  // end before start
        {{130, 200, 100, 200}, {}},
        {{100, 200, 150, 250}, {}},  // diagonal
        {{10, 10, 10, 10}, {}},      // an empty slot as drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p);
        // Compares whole lists, so order and count matter as well as positions.
        EXPECT_EQ(BrickRun(c.p), c.bricks);
    }
}
