// Decoding icon groups and DIB icon images from resource bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win32/user/icon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds icon directories and DIB images byte by byte in memory, then checks that the decoder
// returns the right pixels or refuses damaged input. MakeDib and MakeGroup write what they are
// told, even when the fields contradict each other, which is how the damaged cases are made.
// Values are stored low byte first, and PutU32 relies on this helper for both of its halves.
void PutU16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A DIB icon image. `pixels` holds, top row first, palette indices (up to 8 bits) or
// 0xAARRGGBB values (24 and 32 bits); `transparent` the mask, top row first.
struct Dib {
    // Three pixels do not fill a row at any depth used with this width except 32 bits, so the
    // padding at the end of rows is tested too.
    int width = 3;
    int height = 2;
    int bits = 4;
    std::vector<std::uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<std::uint32_t> pixels{1, 2, 3, 0, 1, 2};
    // Marks one pixel, the first of the lower row, so a flipped image or mask gives a visibly
    // wrong result.
    std::vector<bool> transparent{false, false, false, true, false, false};
    std::uint32_t headerSize = 40;
    unsigned planes = 1;
    std::uint32_t compression = 0;
    // An icon's header counts the colour rows and the mask rows together, hence 4 for a 2-row
    // image.
    int headerHeight = 0;  // 0: twice the height
    bool withMask = true;
};

Bytes Stride(int width, int bits) {
    // Rounds a row up to whole 32-bit words: 3 pixels of 4 bits are 12 bits, (12 + 31) / 32 * 4 =
    // 4 bytes.
    return Bytes((width * bits + 31) / 32 * 4, 0);
}

Bytes MakeDib(const Dib& d) {
    Bytes b;
    PutU32(b, d.headerSize);
    PutU32(b, static_cast<std::uint32_t>(d.width));
    PutU32(b, static_cast<std::uint32_t>(d.headerHeight ? d.headerHeight : 2 * d.height));
    PutU16(b, d.planes);
    PutU16(b, d.bits);
    PutU32(b, d.compression);
    PutU32(b, 0);  // image size
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, static_cast<std::uint32_t>(d.palette.size()));
    PutU32(b, 0);
    // The fields above come to 40 bytes. A smaller headerSize cuts them off, and a larger one adds
    // zeros.
    b.resize(d.headerSize, 0);
    for (std::uint32_t rgb : d.palette) {
        // Palette entries are stored blue, green, red and a zero byte.
        b.push_back(rgb & 0xFF);
        b.push_back((rgb >> 8) & 0xFF);
        b.push_back((rgb >> 16) & 0xFF);
        b.push_back(0);
    }
    for (int y = d.height - 1; y >= 0; --y) {  // bottom-up
        Bytes row = Stride(d.width, d.bits);
        for (int x = 0; x < d.width; ++x) {
            const std::uint32_t v = d.pixels[y * d.width + x];
            if (d.bits <= 8) {
                const int bit = x * d.bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, sharing one byte; at 1 bit, x = 2 shifts by 5.
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - d.bits - bit % 8));
            } else {
                const int at = x * d.bits / 8;
                row[at] = v & 0xFF;
                row[at + 1] = (v >> 8) & 0xFF;
                row[at + 2] = (v >> 16) & 0xFF;
                // The fourth byte is the alpha; at 24 bits it would belong to the next pixel.
                if (d.bits == 32)
                    row[at + 3] = v >> 24;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (d.withMask) {
        for (int y = d.height - 1; y >= 0; --y) {
            Bytes row = Stride(d.width, 1);
            for (int x = 0; x < d.width; ++x) {
                // A set mask bit means transparent, with the leftmost pixel in bit 0x80.
                if (d.transparent[y * d.width + x])
                    row[x / 8] |= 0x80 >> (x % 8);
            }
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

TEST(IconDecode, PalettedImagesComeOutTopRowFirstWithTheMaskAsAlpha) {
    // The fourth pixel is transparent and comes out as zero, colour included; the others get alpha
    // 0xFF.
    const std::vector<std::uint32_t> expected{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                              0x00000000, 0xFFFF0000, 0xFF00FF00};
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        Dib dib;
        dib.bits = bits;
        // One bit can index two colours, so the default palette of four would be refused.
        if (bits == 1) {  // two colours: black and red
            dib.palette = {0x000000, 0xFF0000};
            dib.pixels = {1, 0, 1, 0, 1, 0};
        }
        const auto image = win32::DecodeIconImage(MakeDib(dib));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->bitCount, bits);
        if (bits == 1) {
            // Opaque black, 0xFF000000, must stay distinct from the masked pixel, 0x00000000,
            // though both use palette index 0.
            EXPECT_EQ(image->pixels,
                      (std::vector<std::uint32_t>{0xFFFF0000, 0xFF000000, 0xFFFF0000, 0x00000000,
                                                  0xFFFF0000, 0xFF000000}));
        } else {
            EXPECT_EQ(image->pixels, expected);
        }
    }
}

TEST(IconDecode, DeepImages) {
    Dib rgb;
    rgb.bits = 24;
    rgb.palette.clear();
    rgb.pixels = {0x123456, 0xABCDEF, 0x000001, 0xFFFFFF, 0x808080, 0x010203};
    auto image = win32::DecodeIconImage(MakeDib(rgb));
    ASSERT_TRUE(image.has_value());
    // The white fourth pixel is masked, so its colour is dropped as well.
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF123456, 0xFFABCDEF, 0xFF000001,
                                                         0x00000000, 0xFF808080, 0xFF010203}));

    // 32 bits with alpha: the alpha channel decides, the mask is not needed.
    Dib argb = rgb;
    argb.bits = 32;
    argb.withMask = false;
    argb.pixels = {0x80123456, 0xFFABCDEF, 0x00000000, 0x40FFFFFF, 0xFF808080, 0x01010203};
    image = win32::DecodeIconImage(MakeDib(argb));
    ASSERT_TRUE(image.has_value());
    // Values come back unchanged, including the part-transparent ones.
    EXPECT_EQ(image->pixels, argb.pixels);

    // 32 bits without any alpha: opaque but for the mask.
    argb.withMask = true;
    // All the alpha bytes are zero. Taken literally the image would be invisible, so the mask is
    // used instead.
    argb.pixels = {0x123456, 0xABCDEF, 0x000001, 0xFFFFFF, 0x808080, 0x010203};
    image = win32::DecodeIconImage(MakeDib(argb));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels[0], 0xFF123456u);
    EXPECT_EQ(image->pixels[3], 0x00000000u);
}

TEST(IconDecode, DamagedImagesAreRefused) {
    struct Case {
        std::string name;
        Dib dib;
    };
    std::vector<Case> cases;
    // Each case starts from a valid image and applies one change, so a refusal can be traced to
    // it.
    auto add = [&](std::string name, auto change) {
        Dib d;
        change(d);
        cases.push_back({std::move(name), d});
    };
    add("header too small", [](Dib& d) { d.headerSize = 12; });
    add("two planes", [](Dib& d) { d.planes = 2; });
    add("compressed", [](Dib& d) { d.compression = 1; });
    add("16 bits", [](Dib& d) {
        d.bits = 16;
        d.palette.clear();
    });
    add("odd header height", [](Dib& d) { d.headerHeight = 3; });
    add("negative height", [](Dib& d) { d.headerHeight = -4; });
    add("too wide", [](Dib& d) {
        d.width = 300;
        // 300 x 2 pixels: MakeDib indexes both lists by width and height, so they must grow with
        // the width.
        d.pixels.assign(600, 0);
        d.transparent.assign(600, false);
    });
    // The header still claims 4 rows, two of them mask, but the bytes end after the colour rows.
    add("no mask", [](Dib& d) { d.withMask = false; });
    add("more colours than the depth holds", [](Dib& d) {
        d.bits = 1;
        // Zero indices keep the pixels valid, leaving four palette entries at 1 bit as the thing
        // that is wrong.
        d.pixels.assign(6, 0);
    });
    // Indices 0 to 2 remain valid, while the third pixel uses 3.
    add("index past the palette", [](Dib& d) { d.palette.resize(3); });
    // Claims 4 colour and 4 mask rows, 32 bytes, where 16 are present.
    add("claims a taller image", [](Dib& d) { d.headerHeight = 8; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(win32::DecodeIconImage(MakeDib(c.dib)).has_value());
    }
    Bytes hugeHeader = MakeDib({});
    // This is the top byte of the header size, turning 40 into 0x7F000028; adding to that without
    // care could overflow.
    hugeHeader[3] = 0x7F;  // the header claims 2 GB
    EXPECT_FALSE(win32::DecodeIconImage(hugeHeader).has_value());
}

TEST(IconDecode, EveryTruncationIsRefused) {
    Dib dib;
    dib.width = 33;  // rows of two words, masks of two words
    // Index 5 needs the palette enlarged below. The image is 40 header, 64 palette, 2 x 20 colour
    // and 2 x 8 mask bytes, 160 in all.
    dib.pixels.assign(66, 5);
    dib.palette.resize(16, 0x445566);
    dib.transparent.assign(66, false);
    const Bytes image = MakeDib(dib);
    // The whole image must decode first, or the refusals below would prove nothing about the cuts.
    ASSERT_TRUE(win32::DecodeIconImage(image).has_value());
    for (std::size_t size = 0; size < image.size(); ++size) {
        const Bytes cut(image.begin(), image.begin() + size);
        EXPECT_FALSE(win32::DecodeIconImage(cut).has_value()) << "cut at " << size;
    }
}

TEST(IconDecode, PngImagesAreRecognised) {
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    EXPECT_TRUE(win32::IsPngIconImage(png));
    EXPECT_FALSE(win32::IsPngIconImage(MakeDib({})));
    // Seven bytes are one short of the PNG signature.
    EXPECT_FALSE(win32::IsPngIconImage(Bytes(png.begin(), png.begin() + 7)));
}

// The claimed count and the entries actually written are separate, so a directory can promise more
// than it holds. The header takes 6 bytes and an entry 14.
Bytes MakeGroup(unsigned reserved, unsigned type, unsigned count, unsigned entriesPresent) {
    Bytes b;
    PutU16(b, reserved);
    PutU16(b, type);
    PutU16(b, count);
    for (unsigned i = 0; i < entriesPresent; ++i) {
        const std::uint8_t side = i == 0 ? 0 : 16 * i;  // 0 stands for 256
        b.insert(b.end(), {side, side, 16, 0});
        PutU16(b, 1);
        PutU16(b, 4 + i);
        PutU32(b, 100 + i);
        PutU16(b, 7 + i);
    }
    return b;
}

TEST(IconGroup, ReadsTheEntries) {
    const auto entries = win32::ParseIconGroup(MakeGroup(0, 1, 2, 2));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].width, 256);
    EXPECT_EQ((*entries)[0].height, 256);
    EXPECT_EQ((*entries)[1].width, 16);
    EXPECT_EQ((*entries)[1].colourCount, 16);
    EXPECT_EQ((*entries)[1].planes, 1);
    // The second entry has i = 1, so its depth is 4 + 1, its size 100 + 1 and its image id 7 + 1.
    EXPECT_EQ((*entries)[1].bitCount, 5);
    EXPECT_EQ((*entries)[1].bytes, 101u);
    EXPECT_EQ((*entries)[1].imageId, 8);
}

TEST(IconGroup, DamagedDirectoriesAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // With a count of 3 and two entries, 6 + 3 * 14 = 48 bytes are needed and 34 are there.
    const std::vector<Case> cases = {
        {"reserved set", MakeGroup(1, 1, 1, 1)},
        {"cursor group", MakeGroup(0, 2, 1, 1)},
        {"no entries", MakeGroup(0, 1, 0, 0)},
        {"count beyond the bytes", MakeGroup(0, 1, 3, 2)},
        {"huge count", MakeGroup(0, 1, 0xFFFF, 1)},
        {"cut header", Bytes{0, 0, 1}},
        {"cut entry",
         [] {
             Bytes b = MakeGroup(0, 1, 1, 1);
             // Leaves 19 of the 20 bytes a single entry needs, so the image id is cut in half.
             b.pop_back();
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(win32::ParseIconGroup(c.bytes).has_value());
    }
}

}  // namespace
