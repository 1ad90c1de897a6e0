// The ten level layouts, the two rules that turn a wall's fractions into client pixels, the
// bricks of a wall and the blocked-cell test.
#include "game/levels.h"

// Walls as fractions of the client width (x) and height (y); unused slots are all zero.
// 0.41 and 0.81 are meant: with 600 pixels of height they give 245 and 486.
const LevelLayout LEVEL_TABLE[LEVEL_COUNT] = {
    {1, {{0.2, 0.5, 0.8, 0.5}}, "第一关"},
    {2, {{0.2, 0.2, 0.2, 0.8}, {0.8, 0.2, 0.8, 0.8}}, "第二关"},
    {3, {{0.2, 0.2, 0.8, 0.2}, {0.8, 0.2, 0.8, 0.8}}, "第三关"},
    {4, {{0.2, 0.5, 0.6, 0.5}, {0.8, 0.2, 0.8, 0.8}}, "第四关"},
    {5, {{0.2, 0.5, 0.8, 0.5}, {0.5, 0.2, 0.5, 0.8}}, "第五关"},
    {6, {{0.2, 0.2, 0.2, 0.8}, {0.2, 0.2, 0.8, 0.2}, {0.8, 0.2, 0.8, 0.8}}, "第六关"},
    {7,
     {{0.2, 0.2, 0.7, 0.2}, {0.2, 0.2, 0.2, 0.7}, {0.8, 0.3, 0.8, 0.81}, {0.3, 0.8, 0.8, 0.8}},
     "第七关"},
    {8,
     {{0.3, 0.1, 0.3, 0.41},
      {0.1, 0.4, 0.3, 0.4},
      {0.5, 0.1, 0.5, 0.9},
      {0.7, 0.6, 0.7, 0.9},
      {0.7, 0.6, 0.9, 0.6}},
     "第八关"},
    {9,
     {{0.2, 0.2, 0.5, 0.2}, {0.5, 0.2, 0.5, 0.81}, {0.2, 0.8, 0.5, 0.8}, {0.7, 0.5, 0.9, 0.5}},
     "第九关"},
    {10,
     {{0.3, 0.2, 0.7, 0.2},
      {0.3, 0.2, 0.3, 0.8},
      {0.3, 0.5, 0.8, 0.5},
      {0.8, 0.3, 0.8, 0.7},
      {0.2, 0.8, 0.8, 0.8}},
     "第十关"},
};

ClientRect ClientRectOf(HWND window) {
    RECT rect = {0, 0, 0, 0};
    GetClientRect(window, &rect);
    return {static_cast<std::int32_t>(rect.left), static_cast<std::int32_t>(rect.top),
            static_cast<std::int32_t>(rect.right), static_cast<std::int32_t>(rect.bottom)};
}

// One double multiplication, rounded to nearest, then cut toward zero: 600 * 0.41 is
// 245.99999999999997 and gives 245. (32-bit builds use SSE2 so no extended precision enters.)
static std::int32_t Scale(std::int32_t size, double fraction) {
    const double product = static_cast<double>(size) * fraction;
    return static_cast<std::int32_t>(product);
}

PixelSegment WallToPixels(const ClientRect& client, const WallSegment& wall) {
    return {Scale(client.right, wall.x1), Scale(client.bottom, wall.y1),
            Scale(client.right, wall.x2), Scale(client.bottom, wall.y2)};
}

// Always moves up, even from a multiple of 10: 160 becomes 170, 0 becomes 10.
int SnapToGrid(int v) {
    return v - v % CELL_SIZE + CELL_SIZE;
}

static PixelSegment Snapped(const PixelSegment& p) {
    return {SnapToGrid(p.X1), SnapToGrid(p.Y1), SnapToGrid(p.X2), SnapToGrid(p.Y2)};
}

// A segment whose X1 converts to 0 stays unsnapped, which keeps empty slots at (0, 0, 0, 0)
// for collision instead of the (10, 10, 10, 10) the drawing gives them.
PixelSegment SegmentPixels(const ClientRect& client, const WallSegment& wall) {
    const PixelSegment p = WallToPixels(client, wall);
    return p.X1 != 0 ? Snapped(p) : p;
}

PixelSegment SegmentDrawPixels(const ClientRect& client, const WallSegment& wall) {
    return Snapped(WallToPixels(client, wall));
}

PixelSegment SegmentPixels(const ClientRect& client, int levelIndex, int slot) {
    return SegmentPixels(client, LEVEL_TABLE[levelIndex].segments[slot]);
}

PixelSegment SegmentDrawPixels(const ClientRect& client, int levelIndex, int slot) {
    return SegmentDrawPixels(client, LEVEL_TABLE[levelIndex].segments[slot]);
}

std::vector<CellPos> BrickRun(const PixelSegment& p) {
    std::vector<CellPos> bricks;
    if (p.X1 == p.X2) {
        const std::int64_t n = (static_cast<std::int64_t>(p.Y2) - p.Y1) / CELL_SIZE;
        for (std::int64_t k = 0; k < n; ++k) {
            bricks.push_back({p.X1, static_cast<std::int32_t>(p.Y1 + CELL_SIZE * k)});
        }
    }
    if (p.Y1 == p.Y2) {
        const std::int64_t n = (static_cast<std::int64_t>(p.X2) - p.X1) / CELL_SIZE;
        for (std::int64_t k = 0; k < n; ++k) {
            bricks.push_back({static_cast<std::int32_t>(p.X1 + CELL_SIZE * k), p.Y1});
        }
    }
    return bricks;
}

std::vector<CellPos> SegmentBricks(const ClientRect& client, int levelIndex, int slot) {
    return BrickRun(SegmentDrawPixels(client, levelIndex, slot));
}

// The margin pulls in only the right and bottom limits; left and top stay at one cell.
bool HitsBorder(const ClientRect& client, int x, int y, int margin) {
    return x > client.right - margin - 2 * CELL_SIZE || x < client.left + CELL_SIZE ||
           y > client.bottom - margin - 2 * CELL_SIZE || y < client.top + CELL_SIZE;
}

// A point goes through both tests; a diagonal segment through neither, so it never blocks.
bool SegmentBlocks(const PixelSegment& p, int x, int y, int margin) {
    if (p.X1 == p.X2 && p.X1 - margin <= x && x < p.X1 + margin + CELL_SIZE && p.Y1 - margin <= y &&
        y < p.Y2 + margin) {
        return true;
    }
    if (p.Y1 == p.Y2 && p.X1 - margin <= x && x < p.X2 + margin && p.Y1 - margin <= y &&
        y < p.Y1 + margin + CELL_SIZE) {
        return true;
    }
    return false;
}

// Follows levelIndex as it is at the moment of the call.
bool IsBlocked(const ClientRect& client, int x, int y, int margin) {
    if (HitsBorder(client, x, y, margin)) {
        return true;
    }
    for (int slot = 0; slot < MAX_WALL_SEGMENTS; ++slot) {
        if (SegmentBlocks(SegmentPixels(client, gameState.levelIndex, slot), x, y, margin)) {
            return true;
        }
    }
    return false;
}
