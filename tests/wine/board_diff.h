// Pixel comparison of two screens of the same size: the board as our layer draws it against the
// board as another Win32 implementation draws it. Differing pixels are grouped into connected
// regions, and each region is named after the shapes whose colours lie around it, so a report
// reads "brick: 12 regions, 3400 pixels" rather than a bare count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wine_check {

// Pixels 0x00RRGGBB, row-major, top row first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255). Anything else, or data cut short, gives nullopt and `error`.
std::optional<Image> ParsePpm(const std::string& bytes, std::string* error);
std::optional<Image> ReadPpm(const std::string& path, std::string* error);
bool WritePpm(const std::string& path, const Image& image);

// Pixels of these colours belong to the shape named `kind`.
struct ShapeColour {
    std::uint32_t rgb;
    std::string kind;
};

// A rectangle [left, right) x [top, bottom) left out of the comparison (the text).
struct Box {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct Region {
    Box bounds;
    int pixels = 0;
    std::vector<std::string> kinds;  // sorted; "background" when no shape colour lies near
};

struct Comparison {
    std::vector<Region> regions;
    int differingPixels = 0;
    int comparedPixels = 0;
};

// Shape colours within this distance of a differing pixel, in either image, name its region.
constexpr int kShapeReach = 2;

// Both images must have the same size.
Comparison CompareImages(const Image& reference, const Image& observed,
                         const std::vector<Box>& ignored, const std::vector<ShapeColour>& shapes);

// The reference dimmed, the ignored boxes tinted blue and the differing pixels in magenta.
// Both images must have the same size.
Image DiffImage(const Image& reference, const Image& observed, const std::vector<Box>& ignored);

// A difference still expected in one scene: shapes of `kind` may differ in up to `maxPixels`
// pixels (those of every region near the kind), so that a change in the shapes still shows.
struct KnownDifference {
    std::string kind;
    int maxPixels = 0;
};

// The known differences of one scene: lines "SCENE KIND MAX_PIXELS", '#' starts a comment. A
// line of another form, in any scene, gives nullopt and `error` naming its line.
std::optional<std::vector<KnownDifference>> KnownDifferences(const std::string& listText,
                                                             const std::string& scene,
                                                             std::string* error);

// A known kind that differs in more pixels than its bound allows.
struct OverBound {
    std::string kind;
    int pixels = 0;
    int maxPixels = 0;

    bool operator==(const OverBound&) const = default;
};

struct Verdict {
    bool passed = true;
    std::vector<std::string> unexpectedKinds;  // in a region that is not wholly known
    std::vector<std::string> staleKinds;       // listed as known but no longer differing
    std::vector<OverBound> overBound;          // known, but differing in more pixels than listed
};

// A region passes when each of its kinds is known ("background" never is); a known kind that
// no region shows any more fails too, so the list cannot outlive the difference, and so does
// one whose regions hold more pixels than its bound.
Verdict Judge(const Comparison& comparison, const std::vector<KnownDifference>& known);

// The comparison for people: totals, per-kind counts and the regions, the largest first (up to
// `maxRegions` of them).
std::string FormatReport(const Comparison& comparison, int maxRegions);

}  // namespace wine_check
