// The blocked-cell test: the border with its margin, the walls, empty and odd segments.
#include <cstdlib>

#include "tests/game/rules_fixture.h"

namespace {

const ClientRect CLIENT_800_600 = {0, 0, 800, 600};

struct BlockedCase {
    int level;  // as shown to the player
    int x;
    int y;
    int margin;
    bool blocked;
};

}  // namespace

using BlockedCells = RulesTest;

TEST_F(BlockedCells, BorderWallsAndCorners) {
    const BlockedCase cases[] = {
        // The border: the margin pulls in only the right and bottom limits.
        {1, 780, 300, 0, false},
        {1, 790, 300, 0, true},
        {1, 780, 300, 10, true},
        {1, 770, 300, 10, false},
        {1, 10, 300, 0, false},
        {1, 10, 300, 10, false},
        {1, 0, 300, 0, true},
        {1, 0, 300, 10, true},
        {1, 300, 580, 0, false},
        {1, 300, 590, 0, true},
        {1, 300, 580, 10, true},
        {1, 300, 570, 10, false},
        {1, 300, 10, 10, false},
        {1, 300, 0, 0, true},
        // Level 1's wall, y = 310, x = 170 to 640.
        {1, 170, 310, 0, true},
        {1, 640, 310, 0, true},
        {1, 160, 310, 0, false},
        {1, 650, 310, 0, false},
        {1, 400, 300, 0, false},
        {1, 400, 320, 0, false},
        {1, 160, 300, 10, true},
        {1, 650, 320, 10, true},
        {1, 400, 320, 10, true},
        {1, 150, 310, 10, false},
        {1, 660, 310, 10, false},
        {1, 400, 330, 10, false},
        // Corners that do not close: the runs stop one cell short of each other.
        {8, 250, 250, 0, false},
        {8, 250, 240, 0, true},
        {8, 240, 250, 0, true},
        {7, 650, 490, 0, false},
        {7, 650, 480, 0, true},
        {7, 640, 490, 0, true},
        // The same cell on two levels.
        {1, 400, 310, 0, true},
        {2, 400, 310, 0, false},
        {5, 410, 200, 0, true},
    };
    for (const BlockedCase& c : cases) {
        gameState.levelIndex = c.level - 1;
        EXPECT_EQ(IsBlocked(CLIENT_800_600, c.x, c.y, c.margin), c.blocked)
            << "level " << c.level << " (" << c.x << ", " << c.y << ") margin " << c.margin;
    }
}

TEST(BorderTest, FreeAreaAt800x600) {
    for (int margin : {0, 10}) {
        const int lastFree = margin == 0 ? 780 : 770;
        for (int v = -20; v <= 820; v += CELL_SIZE) {
            const bool xFree = v >= 10 && v <= lastFree;
            EXPECT_EQ(!HitsBorder(CLIENT_800_600, v, 300, margin), xFree) << v << " " << margin;
            const bool yFree = v >= 10 && v <= lastFree - 200;
            EXPECT_EQ(!HitsBorder(CLIENT_800_600, 300, v, margin), yFree) << v << " " << margin;
        }
    }
}

// The empty slots stay (0, 0, 0, 0) for collision; snapped to (10, 10, 10, 10) they would
// block the cells next to the top-left corner.
TEST_F(BlockedCells, EmptySlotsNeverBlock) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        gameState.levelIndex = level;
        for (CellPos cell : {CellPos{10, 10}, CellPos{20, 10}, CellPos{10, 20}}) {
            EXPECT_FALSE(IsBlocked(CLIENT_800_600, cell.x, cell.y, 10))
                << "level " << level + 1 << " " << cell;
        }
    }
}

TEST_F(BlockedCells, OverlappingBrickLiesInBothWalls) {
    gameState.levelIndex = 5;
    EXPECT_TRUE(SegmentBlocks(SegmentPixels(CLIENT_800_600, 5, 0), 170, 130, 0));
    EXPECT_TRUE(SegmentBlocks(SegmentPixels(CLIENT_800_600, 5, 1), 170, 130, 0));
    EXPECT_TRUE(IsBlocked(CLIENT_800_600, 170, 130, 0));
}

// Inside the border, margin 0 blocks exactly the bricks that are drawn, and margin 10 exactly
// the cells that touch a brick, diagonally included.
TEST_F(BlockedCells, WallsBlockTheirDrawnBricksAndTheCellsAround) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        gameState.levelIndex = level;
        std::vector<CellPos> bricks;
        for (int slot = 0; slot < MAX_WALL_SEGMENTS; ++slot) {
            for (CellPos b : SegmentBricks(CLIENT_800_600, level, slot)) {
                bricks.push_back(b);
            }
        }
        for (int margin : {0, 10}) {
            for (int y = 0; y < 600; y += CELL_SIZE) {
                for (int x = 0; x < 800; x += CELL_SIZE) {
                    if (HitsBorder(CLIENT_800_600, x, y, margin)) {
                        EXPECT_TRUE(IsBlocked(CLIENT_800_600, x, y, margin));
                        continue;
                    }
                    bool nearBrick = false;
                    for (CellPos b : bricks) {
                        nearBrick = nearBrick ||
                                    (std::abs(b.x - x) <= margin && std::abs(b.y - y) <= margin);
                    }
                    EXPECT_EQ(IsBlocked(CLIENT_800_600, x, y, margin), nearBrick)
                        << "level " << level + 1 << " (" << x << ", " << y << ") margin " << margin;
                }
            }
        }
    }
}

TEST(SegmentBlocks, DiagonalSegmentNeverBlocks) {
    const PixelSegment diagonals[] = {{170, 130, 650, 490}, {300, 300, 310, 320}};
    for (const PixelSegment& p : diagonals) {
        for (int margin : {0, 10, 100}) {
            for (int y = -100; y < 700; y += 5) {
                for (int x = -100; x < 900; x += 5) {
                    ASSERT_FALSE(SegmentBlocks(p, x, y, margin))
                        << p << " (" << x << ", " << y << ") margin " << margin;
                }
            }
        }
    }
    // A diagonal fraction segment converts to a diagonal that neither draws nor blocks.
    const PixelSegment converted = SegmentPixels(CLIENT_800_600, WallSegment{0.2, 0.2, 0.5, 0.6});
    EXPECT_EQ(converted, (PixelSegment{170, 130, 410, 370}));
    EXPECT_TRUE(BrickRun(converted).empty());
}

// A point goes through both the vertical and the horizontal test.
TEST(SegmentBlocks, PointSegment) {
    const PixelSegment point = {200, 200, 200, 200};
    const BlockedCase cases[] = {
        {0, 200, 200, 0, false},  // empty ranges at margin 0
        {0, 200, 200, 10, true},  {0, 190, 190, 10, true},  {0, 210, 200, 10, true},
        {0, 200, 210, 10, true},  {0, 210, 210, 10, false}, {0, 220, 200, 10, false},
        {0, 200, 180, 10, false},
    };
    for (const BlockedCase& c : cases) {
        EXPECT_EQ(SegmentBlocks(point, c.x, c.y, c.margin), c.blocked)
            << "(" << c.x << ", " << c.y << ") margin " << c.margin;
    }
}
