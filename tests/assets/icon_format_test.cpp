// res/korvel.ico: for older systems 32x32 and 16x16 in 16 colours and 48x48 in 256; for today's
// 16 to 64 pixels in 32 bits with alpha and a 256-pixel PNG; each a complete image inside the
// file.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "asset_bytes.h"

namespace {

using asset_test::Bytes;

// One row of the expected table. `png` selects which half of the loop checks the image data: the
// PNG header or the bitmap header with its sizes.
struct IconImage {
    unsigned size;
    unsigned bits;
    bool png = false;
};

// The order matters: row i is compared with directory entry i.
const IconImage kImages[] = {{32, 4},  {16, 4},  {48, 8},  {16, 32}, {20, 32},       {24, 32},
                             {32, 32}, {40, 32}, {48, 32}, {64, 32}, {256, 32, true}};

// Bitmap rows are padded to whole 32-bit words: 48 pixels at 1 bit need 6 bytes but take (48 + 31)
// / 32 * 4 = 8.
std::size_t rowBytes(unsigned width, unsigned bits) {
    return (width * bits + 31) / 32 * 4;
}

TEST(AppIcon, HoldsCompleteImagesOfTheStatedSizes) {
    const std::vector<std::uint8_t> data = asset_test::readResource("korvel.ico");
    const Bytes bytes(data);
    ASSERT_GE(bytes.size(), 6u) << "korvel.ico is missing or truncated";
    EXPECT_EQ(bytes.u16(0), 0u);
    EXPECT_EQ(bytes.u16(2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(bytes.u16(4), std::size(kImages));

    // Image data starts right after the 6-byte header and the 16-byte entries: 6 + 16 * 11 = 182.
    std::size_t expectedOffset = 6 + 16 * std::size(kImages);
    for (std::size_t i = 0; i < std::size(kImages); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        const IconImage& want = kImages[i];
        const std::size_t entry = 6 + 16 * i;
        // Palette size: 16 at 4 bits, 256 at 8 bits, none at 32.
        const unsigned colours = want.bits <= 8 ? 1u << want.bits : 0u;
        EXPECT_EQ(bytes.u8(entry), want.size % 256) << "0 stands for 256";
        EXPECT_EQ(bytes.u8(entry + 1), want.size % 256);
        // One byte cannot hold 256, so 8-bit images store 0 here, as do those without a palette.
        EXPECT_EQ(bytes.u8(entry + 2), colours < 256 ? colours : 0u);
        EXPECT_EQ(bytes.u16(entry + 4), 1u) << "planes";
        EXPECT_EQ(bytes.u16(entry + 6), want.bits);
        const std::size_t length = bytes.u32(entry + 8);
        const std::size_t offset = bytes.u32(entry + 12);
        EXPECT_EQ(offset, expectedOffset) << "images follow each other without gaps or overlap";
        ASSERT_LE(offset + length, bytes.size());
        // Continues from the offset the file states, so one misplaced image does not make every
        // later one fail too.
        expectedOffset = offset + length;

        if (want.png) {
            // The signature, then IHDR: the size, 8 bits per channel, RGBA.
            EXPECT_EQ(bytes.u32(offset), 0x474E5089u);
            EXPECT_EQ(bytes.u32(offset + 4), 0x0A1A0A0Du);
            EXPECT_EQ(bytes.tag(offset + 12), "IHDR");
            // PNG stores its numbers big endian, while `Bytes::u32` reads little endian.
            auto big32 = [&](std::size_t at) {
                return bytes.u8(at) << 24 | bytes.u8(at + 1) << 16 | bytes.u8(at + 2) << 8 |
                       bytes.u8(at + 3);
            };
            EXPECT_EQ(big32(offset + 16), want.size);
            EXPECT_EQ(big32(offset + 20), want.size);
            EXPECT_EQ(bytes.u8(offset + 24), 8u);
            EXPECT_EQ(bytes.u8(offset + 25), 6u) << "RGBA";
            continue;
        }
        // BITMAPINFOHEADER: height doubled for the mask, uncompressed.
        EXPECT_EQ(bytes.u32(offset), 40u);
        EXPECT_EQ(bytes.u32(offset + 4), want.size);
        EXPECT_EQ(bytes.u32(offset + 8), 2 * want.size);
        EXPECT_EQ(bytes.u16(offset + 12), 1u);
        EXPECT_EQ(bytes.u16(offset + 14), want.bits);
        EXPECT_EQ(bytes.u32(offset + 16), 0u) << "BI_RGB";
        // 0 means the full palette for the bit depth; at 32 bits `colours` is 0 too, so only 0
        // passes.
        const std::uint32_t used = bytes.u32(offset + 32);
        EXPECT_TRUE(used == 0 || used == colours) << "palette entries: " << used;

        // Header, full palette, colour rows, then the 1-bit mask rows: nothing more, nothing less.
        const std::size_t colourBytes = rowBytes(want.size, want.bits) * want.size;
        const std::size_t maskBytes = rowBytes(want.size, 1) * want.size;
        // For 16x16 at 4 bits: 40 + 64 + 128 + 64 = 296 bytes.
        EXPECT_EQ(length, 40 + 4 * colours + colourBytes + maskBytes);
    }
    EXPECT_EQ(expectedOffset, bytes.size()) << "the last image ends the file";
    // Reads past the end answer 0, which could satisfy a check that expects 0; this catches them.
    EXPECT_FALSE(bytes.overran());
}

}  // namespace
