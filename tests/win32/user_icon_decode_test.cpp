// Decoding icon groups and DIB icon images from resource bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/builders.h"
#include "win32/user/icon.h"

namespace {

using test_support::Bytes;
using test_support::MakeDib;
using Dib = test_support::DibSpec;

// Checks how icon groups and DIB icon images are turned from raw resource bytes into entries and
// 0xAARRGGBB pixels. The image tests start from a small valid DibSpec, change some fields,
// serialise it with MakeDib and decode the bytes, so that a refusal can be traced to the change
// just made. The group tests do the same through the local MakeGroup, whose declared count and
// real number of entries are set apart. Damaged input has to come back as an empty optional, not
// as a partly filled result.
TEST(IconDecode, PalettedImagesComeOutTopRowFirstWithTheMaskAsAlpha) {
    // Three pixels to a row, two rows. The fourth value is pixel (0, 1), which the mask hides: it
    // becomes 0 in full, colour included, not just alpha 0.
    const std::vector<std::uint32_t> expected{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                              0x00000000, 0xFFFF0000, 0xFF00FF00};
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        Dib dib;
        dib.bits = bits;
        // One bit can index two colours, so palette and pixels are both cut down. Pixel (0, 1) has
        // index 0 here: unmasked it would be 0xFF000000, masked it is 0x00000000, which tells
        // black from transparent.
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
    // A 24-bit pixel carries its own colour, so there is no colour table between header and
    // pixels.
    rgb.palette.clear();
    rgb.pixels = {0x123456, 0xABCDEF, 0x000001, 0xFFFFFF, 0x808080, 0x010203};
    auto image = win32::DecodeIconImage(MakeDib(rgb));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF123456, 0xFFABCDEF, 0xFF000001,
                                                         0x00000000, 0xFF808080, 0xFF010203}));

    // 32 bits with alpha: the alpha channel decides, the mask is not needed.
    Dib argb = rgb;
    argb.bits = 32;
    argb.withMask = false;
    // The values must come back unchanged: 0x80123456 is not multiplied by its alpha, and
    // 0x40FFFFFF stays although it sits at (0, 1), the place masked in the other images.
    argb.pixels = {0x80123456, 0xFFABCDEF, 0x00000000, 0x40FFFFFF, 0xFF808080, 0x01010203};
    image = win32::DecodeIconImage(MakeDib(argb));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, argb.pixels);

    // 32 bits without any alpha: opaque but for the mask.
    argb.withMask = true;
    // Every alpha byte is 0. Taken literally the whole image would be invisible, so the mask
    // decides instead: the first pixel turns opaque and the fourth is cleared.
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
    // Each case starts from a fresh default Dib, so the one change is the reason for the refusal
    // and no damage leaks into the next case.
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
    // An icon's header height counts the colour rows and the mask rows together, 4 for this image
    // of 2 rows. An odd number cannot be split in two.
    add("odd header height", [](Dib& d) { d.headerHeight = 3; });
    add("negative height", [](Dib& d) { d.headerHeight = -4; });
    // 600 is 300 by 2 rows. Pixels and mask grow along with the width, so the data is consistent
    // and the width alone is at fault.
    add("too wide", [](Dib& d) {
        d.width = 300;
        d.pixels.assign(600, 0);
        d.transparent.assign(600, false);
    });
    add("no mask", [](Dib& d) { d.withMask = false; });
    // The pixels are all set to 0, a legal index at one bit, which leaves the size of the palette
    // as the thing to refuse.
    add("more colours than the depth holds", [](Dib& d) {
        d.bits = 1;
        d.pixels.assign(6, 0);
    });
    add("index past the palette", [](Dib& d) { d.palette.resize(3); });
    // 8 stands for 4 rows of colour and 4 of mask, while the bytes hold 2 of each.
    add("claims a taller image", [](Dib& d) { d.headerHeight = 8; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(win32::DecodeIconImage(MakeDib(c.dib)).has_value());
    }
    Bytes hugeHeader = MakeDib({});
    // The header size is a little-endian 32-bit field, so byte 3 is its highest: a size of 40
    // becomes 0x7F000028.
    hugeHeader[3] = 0x7F;  // the header claims 2 GB
    EXPECT_FALSE(win32::DecodeIconImage(hugeHeader).has_value());
}

TEST(IconDecode, EveryTruncationIsRefused) {
    Dib dib;
    dib.width = 33;  // rows of two words, masks of two words
    // 33 by 2 rows. Index 5 needs the larger palette set on the next line.
    dib.pixels.assign(66, 5);
    dib.palette.resize(16, 0x445566);
    dib.transparent.assign(66, false);
    const Bytes image = MakeDib(dib);
    // The uncut image has to decode, or the refusals below would prove nothing about the cuts.
    ASSERT_TRUE(win32::DecodeIconImage(image).has_value());
    // Runs from no bytes at all to one byte short. Even the last cut counts, though it takes just
    // padding: 33 mask bits fill 5 bytes of an 8-byte row.
    for (std::size_t size = 0; size < image.size(); ++size) {
        const Bytes cut(image.begin(), image.begin() + size);
        EXPECT_FALSE(win32::DecodeIconImage(cut).has_value()) << "cut at " << size;
    }
}

TEST(IconDecode, PngImagesAreRecognised) {
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    EXPECT_TRUE(win32::IsPngIconImage(png));
    EXPECT_FALSE(win32::IsPngIconImage(MakeDib({})));
    // One byte short of the 8-byte PNG signature.
    EXPECT_FALSE(win32::IsPngIconImage(Bytes(png.begin(), png.begin() + 7)));
}

// A group whose header declares `count` entries and holds `entriesPresent` of them, each with
// its own values: side 0 (256) then 16, 32, ...; 4 + i bits; 100 + i bytes; image 7 + i.
Bytes MakeGroup(WORD reserved, WORD type, WORD count, unsigned entriesPresent) {
    std::vector<test_support::IconGroupItem> items;
    for (unsigned i = 0; i < entriesPresent; ++i) {
        // A side is stored in one byte, so 256 is written as 0. Entry 1 gets 16, entry 2 gets 32.
        const auto side = static_cast<std::uint8_t>(i == 0 ? 0 : 16 * i);
        items.push_back(
            {side, side, 16, 1, static_cast<WORD>(4 + i), 100 + i, static_cast<WORD>(7 + i)});
    }
    return test_support::MakeIconGroup(reserved, type, count, items);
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
    EXPECT_EQ((*entries)[1].bitCount, 5);
    EXPECT_EQ((*entries)[1].bytes, 101u);
    EXPECT_EQ((*entries)[1].imageId, 8);
}

TEST(IconGroup, DamagedDirectoriesAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The first cases are well formed but for the named field. A group is a 6-byte header and 14
    // bytes an entry, so a count of 0xFFFF asks for 917,496 bytes where 20 are present.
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
             // Leaves 19 of the 20 bytes that a header and one entry take.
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
