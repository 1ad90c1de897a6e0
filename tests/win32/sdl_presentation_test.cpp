// How the SDL host scales and places a client on the display: pure functions, checked as
// tables.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win32/sdl/presentation.h"

namespace {

using win32::host::sdl::FitInto;
using win32::host::sdl::FloorDiv;
using win32::host::sdl::ScaleFromXResources;
using win32::host::sdl::ScaleNearest;

TEST(SdlPresentation, TheDesktopScaleComesFromXftDpi) {
    struct Case {
        const char* resources;
        std::optional<int> scale;
    };
    const Case cases[] = {
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t192\n", 2},
        {"Xft.dpi: 192.0", 2},
        {"Xft.dpi:\t144\n", 1},  // 1.5: a half rounds down
        {"Xft.dpi:\t168\n", 2},
        {"Xft.dpi:\t288\n", 3},
        {"Xft.dpi:\t960\n", 4},  // at most 4
        {"Xft.dpi:\t48\n", 1},   // at least 1
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2},  // the last word holds
        {"Xft.dpi:\t192\nXft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\n", std::nullopt},
        {"*dpi:\t192\nXft.dpix:\t192\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleFromXResources(c.resources), c.scale) << '"' << c.resources << '"';
    }
}

TEST(SdlPresentation, TheLargestWholeFitIsCentred) {
    struct Case {
        int areaWidth, areaHeight;
        int factor, left, top;
    };
    const Case cases[] = {
        {801, 601, 1, 0, 0},        // the window itself
        {1602, 1202, 2, 0, 0},      // scaled by 2
        {2560, 1600, 2, 479, 199},  // fullscreen: the height decides
        {1920, 1080, 1, 559, 239}, {3840, 2160, 3, 718, 178},
        {800, 600, 1, 0, 0},  // smaller than the client: top-left, clipped
        {0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto fit = FitInto(801, 601, c.areaWidth, c.areaHeight);
        EXPECT_EQ(fit.factor, c.factor) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(fit.left, c.left) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(fit.top, c.top) << c.areaWidth << "x" << c.areaHeight;
    }
}

TEST(SdlPresentation, DivisionRoundsTowardsMinusInfinity) {
    struct Case {
        int value, divisor, quotient;
    };
    const Case cases[] = {{7, 2, 3}, {6, 2, 3}, {0, 3, 0}, {-1, 2, -1}, {-2, 2, -1}, {-3, 2, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(FloorDiv(c.value, c.divisor), c.quotient) << c.value << " / " << c.divisor;
    }
}

TEST(SdlPresentation, NearestNeighbourScalingWritesOnlyThePartsBlocks) {
    // A 4 x 3 picture; its part (1, 1)-(3, 3) tripled into a target with room around it.
    const int width = 4;
    std::vector<std::uint32_t> picture(width * 3);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        picture[i] = 0x100000u + i;
    }
    const int factor = 3;
    const int stride = 9;  // more than the scaled part's 6 columns
    const std::uint32_t untouched = 0xDEADBEEF;
    std::vector<std::uint32_t> target(stride * 8, untouched);
    ScaleNearest(picture.data(), width, 1, 1, 2, 2, factor, target.data(), stride);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < stride; ++x) {
            const bool inside = x < 2 * factor && y < 2 * factor;
            const std::uint32_t expected =
                inside ? picture[(1 + y / factor) * width + 1 + x / factor] : untouched;
            EXPECT_EQ(target[y * stride + x], expected) << x << ", " << y;
        }
    }
}

}  // namespace
