// The ten level layouts and the blocked-cell test.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_state.h"

constexpr int LEVEL_COUNT = 10;
constexpr int MAX_WALL_SEGMENTS = 5;

// Client rectangle as GetClientRect returns it: left = top = 0, right = width, bottom = height.
struct ClientRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// A straight wall as fractions of the client width (x) and height (y); all zero is no wall.
struct WallSegment {
    double x1;
    double y1;
    double x2;
    double y2;
};

struct LevelLayout {
    std::int32_t number;
    WallSegment segments[MAX_WALL_SEGMENTS];
    const char* name;  // code page 936
};

struct PixelSegment {
    std::int32_t X1;
    std::int32_t Y1;
    std::int32_t X2;
    std::int32_t Y2;
};

extern const LevelLayout LEVEL_TABLE[LEVEL_COUNT];

ClientRect ClientRectOf(HWND window);  // GetClientRect, as a ClientRect
PixelSegment SegmentPixels(const ClientRect& client, int levelIndex, int slot);  // collision rule
PixelSegment SegmentDrawPixels(const ClientRect& client, int levelIndex, int slot);  // drawing rule
std::vector<CellPos> SegmentBricks(const ClientRect& client, int levelIndex, int slot);
std::vector<CellPos> BrickRun(const PixelSegment& p);
// The steps behind the rules above, on any wall or converted segment. Only levels.cpp uses them;
// they are declared here for the tests, which check each step on its own.
PixelSegment WallToPixels(const ClientRect& client, const WallSegment& wall);  // truncated only
int SnapToGrid(int v);  // the next multiple of 10 strictly above v (for v >= 0)
PixelSegment SegmentPixels(const ClientRect& client, const WallSegment& wall);      // collision
PixelSegment SegmentDrawPixels(const ClientRect& client, const WallSegment& wall);  // drawing
bool SegmentBlocks(const PixelSegment& p, int x, int y, int margin);  // one wall of IsBlocked
bool HitsBorder(const ClientRect& client, int x, int y, int margin);
bool IsBlocked(const ClientRect& client, int x, int y, int margin);
