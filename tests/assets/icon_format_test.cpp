// res/korvel.ico: three images (32x32 and 16x16 in 16 colours, 48x48 in 256), each a
// complete icon bitmap inside the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "asset_bytes.h"

namespace {

using asset_test::Bytes;

// The test walks the icon directory and the table of these records in step, so the images in the
// file must keep the table's order; the bit depth also decides the palette size and row length
// expected of each bitmap.
struct IconImage {
    unsigned size;
    unsigned bits;
};

const IconImage kImages[] = {{32, 4}, {16, 4}, {48, 8}};

// Bitmap rows are padded to whole 32-bit words: 16 pixels at 1 bit round up to 4 bytes, while 48
// pixels at 8 bits are exactly 48.
std::size_t rowBytes(unsigned width, unsigned bits) {
    return (width * bits + 31) / 32 * 4;
}

TEST(AppIcon, HoldsThreeCompleteBitmapsOfTheStatedSizes) {
    const std::vector<std::uint8_t> data = asset_test::readResource("korvel.ico");
    const Bytes bytes(data);
    ASSERT_GE(bytes.size(), 6u) << "korvel.ico is missing or truncated";
    EXPECT_EQ(bytes.u16(0), 0u);
    EXPECT_EQ(bytes.u16(2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(bytes.u16(4), std::size(kImages));

    // A 6-byte file header, then 16 bytes per directory entry: with three images the first bitmap
    // must start at byte 54.
    std::size_t expectedOffset = 6 + 16 * std::size(kImages);
    for (std::size_t i = 0; i < std::size(kImages); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        const IconImage& want = kImages[i];
        const std::size_t entry = 6 + 16 * i;
        const unsigned colours = 1u << want.bits;
        EXPECT_EQ(bytes.u8(entry), want.size);
        EXPECT_EQ(bytes.u8(entry + 1), want.size);
        // The count is a single byte, so 256 colours does not fit and is stored as 0; 16 is stored
        // as it is.
        EXPECT_EQ(bytes.u8(entry + 2), colours < 256 ? colours : 0u);
        EXPECT_EQ(bytes.u16(entry + 4), 1u) << "planes";
        EXPECT_EQ(bytes.u16(entry + 6), want.bits);
        const std::size_t length = bytes.u32(entry + 8);
        const std::size_t offset = bytes.u32(entry + 12);
        EXPECT_EQ(offset, expectedOffset) << "images follow each other without gaps or overlap";
        ASSERT_LE(offset + length, bytes.size());
        expectedOffset = offset + length;

        // BITMAPINFOHEADER: height doubled for the mask, uncompressed.
        EXPECT_EQ(bytes.u32(offset), 40u);
        EXPECT_EQ(bytes.u32(offset + 4), want.size);
        EXPECT_EQ(bytes.u32(offset + 8), 2 * want.size);
        EXPECT_EQ(bytes.u16(offset + 12), 1u);
        EXPECT_EQ(bytes.u16(offset + 14), want.bits);
        EXPECT_EQ(bytes.u32(offset + 16), 0u) << "BI_RGB";
        // Zero stands for the full palette of the bit depth, so both forms are accepted.
        const std::uint32_t used = bytes.u32(offset + 32);
        EXPECT_TRUE(used == 0 || used == colours) << "palette entries: " << used;

        // Header, full palette, colour rows, then the 1-bit mask rows: nothing more, nothing less.
        const std::size_t colourBytes = rowBytes(want.size, want.bits) * want.size;
        const std::size_t maskBytes = rowBytes(want.size, 1) * want.size;
        // For 32x32 in 16 colours: 40 + 64 + 16 * 32 + 4 * 32 = 744 bytes.
        EXPECT_EQ(length, 40 + 4 * colours + colourBytes + maskBytes);
    }
    EXPECT_EQ(expectedOffset, bytes.size()) << "the last image ends the file";
    // Reads past the end answer 0, a value some checks above expect, so a short file could satisfy
    // those without this one.
    EXPECT_FALSE(bytes.overran());
}

}  // namespace
