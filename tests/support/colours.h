// Colours in failure messages: a COLORREF (0x00BBGGRR) or a surface pixel (0xAARRGGBB) prints
// as RGB(r, g, b), with the point it was read at, never as a decimal number.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "win32/win32.h"

namespace test_support {

inline std::string RgbText(COLORREF colour) {
    std::ostringstream text;
    text << "RGB(" << (colour & 0xFF) << ", " << ((colour >> 8) & 0xFF) << ", "
         << ((colour >> 16) & 0xFF) << ")";
    if (colour >> 24) {
        text << " with 0x" << std::hex << (colour >> 24) << " in the top byte";
    }
    return text.str();
}

// A surface pixel: red in bits 16-23, green 8-15, blue 0-7; alpha, when there is one, on top.
inline std::string PixelText(std::uint32_t pixel) {
    std::ostringstream text;
    if (pixel >> 24) {
        text << "ARGB(" << (pixel >> 24) << ", ";
    } else {
        text << "RGB(";
    }
    text << ((pixel >> 16) & 0xFF) << ", " << ((pixel >> 8) & 0xFF) << ", " << (pixel & 0xFF)
         << ")";
    return text.str();
}

// For EXPECT_TRUE: the COLORREF read at (x, y) is `expected`.
inline ::testing::AssertionResult ColourAt(int x, int y, COLORREF actual, COLORREF expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                         << RgbText(actual) << ", expected " << RgbText(expected);
}

// For EXPECT_TRUE: the pixel of `image` (anything with At(x, y) giving surface pixels) at
// (x, y) is `expected`.
template <typename Image>
::testing::AssertionResult PixelIs(const Image& image, int x, int y, std::uint32_t expected) {
    const std::uint32_t actual = image.At(x, y);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << PixelText(actual) << ", expected "
           << PixelText(expected);
}

}  // namespace test_support
