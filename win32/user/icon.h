// Icons: LoadIconA reads an icon group and its images from the resources and decodes them to
// pixels; the window code asks for the image that suits a size and hands it to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/host/host.h"
#include "win32/win32.h"

namespace win32 {

// One entry of an icon group (GRPICONDIR): an image of the group, stored as an RT_ICON
// resource with the id `imageId`.
struct IconGroupEntry {
    int width = 0;  // 256 where the directory writes 0
    int height = 0;
    int colourCount = 0;
    int planes = 0;
    int bitCount = 0;
    std::uint32_t bytes = 0;
    std::uint16_t imageId = 0;
};

// A decoded image: width x height pixels 0xAARRGGBB (straight alpha), top row first.
struct IconBitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;  // the colour depth it was stored with
    std::vector<std::uint32_t> pixels;
};

// Reads a group directory (reserved 0, type 1, at least one entry, all entries present).
std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const std::uint8_t> bytes);

// An icon image stored as PNG (which this layer does not decode).
bool IsPngIconImage(std::span<const std::uint8_t> bytes);

// Decodes a DIB icon image: BITMAPINFOHEADER, 1, 4 or 8 bits per pixel with a palette, or 24
// or 32 bits; the colour rows bottom-up, then the 1-bit AND mask (set bits are transparent;
// 32-bit images may carry alpha instead). Damaged or unsupported data gives nullopt.
std::optional<IconBitmap> DecodeIconImage(std::span<const std::uint8_t> bytes);

// The image of `icon` that suits `preferredSize` best: that width exactly (the deepest colours
// first), else the smallest larger one, else the largest. False for an unknown handle or an
// icon without images.
bool IconImage(HICON icon, int preferredSize, int& width, int& height,
               std::vector<std::uint32_t>& rgba);

// Gives a top-level window's surface the class icon (48 pixels if there is such an image,
// else the nearest, normally 32). Does nothing for a null or unknown icon.
void ApplyClassIcon(HICON icon, host::SurfaceId surface);

// A loaded icon: the table entry an HICON names (icon_table.cpp).
struct Icon {
    HINSTANCE instance = nullptr;
    std::string name;  // "#id" for numbered resources, as the resource compiler writes them
    std::vector<IconBitmap> images;
};

}  // namespace win32
