// Icon groups and DIB icon images, decoded from resource bytes. Every offset is checked
// against the bytes given before it is read.
#include <array>
#include <cstring>

#include "win32/user/icon.h"

namespace win32 {
namespace {

// Turns the raw bytes of an icon group or a single image into values that no longer refer to those
// bytes, and gives nullopt when the data does not fit. DecodeIconImage has ReadLayout check the
// header and work out where the palette, colour rows and mask lie; its loops then rely on those
// offsets. The small read helpers test no bounds, so their callers must have checked the size
// first.
constexpr std::size_t kGroupHeader = 6;
constexpr std::size_t kGroupEntry = 14;
constexpr std::uint16_t kIconType = 1;

constexpr std::size_t kInfoHeader = 40;  // BITMAPINFOHEADER
constexpr int kMaxIconSide = 256;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

// Low byte first: the bytes 28 01 (hex) give 0x0128, or 296. Both at and at + 1 must lie inside
// the span.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) |
           static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

std::int32_t ReadI32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(ReadU32(bytes, at));
}

// Rows of a DIB are padded to whole 32-bit words.
std::size_t RowStride(int width, int bitCount) {
    // Rounds up to whole words: 17 pixels of 4 bits are 68 bits, (68 + 31) / 32 = 3 words, so 12
    // bytes.
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

std::uint32_t Opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// The palette index of pixel x in a row of 1, 4 or 8 bits per pixel (leftmost in the high bits).
unsigned PaletteIndex(std::span<const std::uint8_t> row, int x, int bitCount) {
    // For x = 3 at 4 bits, the pixel starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, so the low
    // half of that byte. The mask rows are read the same way, with a bitCount of 1.
    const std::size_t bit = static_cast<std::size_t>(x) * bitCount;
    const unsigned byte = row[bit / 8];
    const unsigned shift = 8 - bitCount - static_cast<unsigned>(bit % 8);
    return (byte >> shift) & ((1u << bitCount) - 1);
}

// Offsets count from the start of the image's bytes, and strides are in bytes. When hasMask is
// false, the mask rows must not be read.
struct DibLayout {
    int width = 0;
    int height = 0;  // of the image, half the header's height (colours + mask)
    int bitCount = 0;
    std::size_t paletteOffset = 0;
    std::size_t paletteCount = 0;
    std::size_t colourOffset = 0;
    std::size_t colourStride = 0;
    std::size_t maskOffset = 0;
    std::size_t maskStride = 0;
    bool hasMask = false;
};

std::optional<DibLayout> ReadLayout(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kInfoHeader) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = ReadU32(bytes, 0);
    const std::int32_t width = ReadI32(bytes, 4);
    const std::int32_t doubleHeight = ReadI32(bytes, 8);
    const std::uint16_t planes = ReadU16(bytes, 12);
    const std::uint16_t bitCount = ReadU16(bytes, 14);
    const std::uint32_t compression = ReadU32(bytes, 16);
    const std::uint32_t coloursUsed = ReadU32(bytes, 32);
    // A longer header is accepted: the fields keep their places in the first 40 bytes, and the
    // palette starts after the stated size.
    if (headerSize < kInfoHeader || headerSize > bytes.size()) {
        return std::nullopt;
    }
    if (width < 1 || width > kMaxIconSide) {
        return std::nullopt;
    }
    // The stored height counts colour rows and mask rows together, so 64 means an image 32 high,
    // and an odd value cannot be halved. Negative heights fail here too. These limits also keep
    // the size products below small.
    if (doubleHeight < 2 || doubleHeight > 2 * kMaxIconSide || doubleHeight % 2 != 0) {
        return std::nullopt;
    }
    if (planes != 1 || compression != kUncompressed) {
        return std::nullopt;
    }
    const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!paletted && bitCount != 24 && bitCount != 32) {
        return std::nullopt;
    }

    DibLayout layout;
    layout.width = width;
    layout.height = doubleHeight / 2;
    layout.bitCount = bitCount;
    layout.paletteOffset = headerSize;
    if (paletted) {
        // 2, 16 or 256 colours. A count of 0 in the header means the full palette, not an empty
        // one.
        const std::uint32_t full = 1u << bitCount;
        if (coloursUsed > full) {
            return std::nullopt;
        }
        layout.paletteCount = coloursUsed == 0 ? full : coloursUsed;
    } else if (coloursUsed > 256) {
        return std::nullopt;  // a deep image may still carry an (unused) palette
    } else {
        layout.paletteCount = coloursUsed;
    }
    // Each palette entry takes 4 bytes. A 32 x 32 image of 4 bits with a 40-byte header has its
    // palette end at 40 + 64 = 104, colour rows of 16 bytes up to 616, and mask rows of 4 bytes up
    // to 744.
    const std::size_t paletteEnd = layout.paletteOffset + layout.paletteCount * 4;
    layout.colourOffset = paletteEnd;
    layout.colourStride = RowStride(layout.width, bitCount);
    layout.maskOffset = layout.colourOffset + layout.colourStride * layout.height;
    layout.maskStride = RowStride(layout.width, 1);
    // The palette and colour rows lie before the mask, so this one test covers both. It must come
    // before the subtraction below, which would otherwise wrap around.
    if (layout.maskOffset > bytes.size()) {
        return std::nullopt;
    }
    layout.hasMask = bytes.size() - layout.maskOffset >= layout.maskStride * layout.height;
    // Only a 32-bit image can do without the mask: its alpha says what is transparent.
    if (!layout.hasMask && bitCount != 32) {
        return std::nullopt;
    }
    return layout;
}

}  // namespace

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kGroupHeader) {
        return std::nullopt;
    }
    const std::uint16_t count = ReadU16(bytes, 4);
    if (ReadU16(bytes, 0) != 0 || ReadU16(bytes, 2) != kIconType || count == 0) {
        return std::nullopt;
    }
    // Whole entries that fit after the header: 34 bytes give (34 - 6) / 14 = 2, so a count of 3 is
    // refused. Extra bytes at the end are ignored.
    if ((bytes.size() - kGroupHeader) / kGroupEntry < count) {
        return std::nullopt;
    }
    std::vector<IconGroupEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const auto entry = bytes.subspan(kGroupHeader + i * kGroupEntry, kGroupEntry);
        IconGroupEntry e;
        e.width = entry[0] == 0 ? kMaxIconSide : entry[0];
        e.height = entry[1] == 0 ? kMaxIconSide : entry[1];
        e.colourCount = entry[2];
        e.planes = ReadU16(entry, 4);
        e.bitCount = ReadU16(entry, 6);
        e.bytes = ReadU32(entry, 8);
        e.imageId = ReadU16(entry, 12);
        entries.push_back(e);
    }
    return entries;
}

bool IsPngIconImage(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P',  'N',  'G',
                                                            '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= kSignature.size() &&
           std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) == 0;
}

std::optional<IconBitmap> DecodeIconImage(std::span<const std::uint8_t> bytes) {
    const std::optional<DibLayout> layout = ReadLayout(bytes);
    if (!layout) {
        return std::nullopt;
    }
    const DibLayout& l = *layout;

    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < l.paletteCount; ++i) {
        const auto quad = bytes.subspan(l.paletteOffset + i * 4, 4);  // blue, green, red, unused
        palette.push_back(Opaque(quad[2], quad[1], quad[0]));
    }

    IconBitmap image;
    image.width = l.width;
    image.height = l.height;
    image.bitCount = l.bitCount;
    image.pixels.resize(static_cast<std::size_t>(l.width) * l.height);
    bool anyAlpha = false;
    for (int y = 0; y < l.height; ++y) {
        const int storedRow = l.height - 1 - y;  // bottom-up
        const auto row = bytes.subspan(l.colourOffset + storedRow * l.colourStride, l.colourStride);
        std::uint32_t* out = &image.pixels[static_cast<std::size_t>(y) * l.width];
        for (int x = 0; x < l.width; ++x) {
            if (l.bitCount <= 8) {
                const unsigned index = PaletteIndex(row, x, l.bitCount);
                // A palette may be shorter than the bits allow: with 10 colours at 4 bits, an
                // index of 10 to 15 has no entry, and one such pixel fails the whole image.
                if (index >= palette.size()) {
                    return std::nullopt;
                }
                out[x] = palette[index];
            } else {
                const auto px = row.subspan(static_cast<std::size_t>(x) * (l.bitCount / 8));
                std::uint32_t colour = Opaque(px[2], px[1], px[0]);
                if (l.bitCount == 32) {
                    colour = (colour & 0x00FFFFFFu) | std::uint32_t{px[3]} << 24;
                    // One pixel with a nonzero alpha is enough to make the alpha count for the
                    // whole image.
                    anyAlpha = anyAlpha || px[3] != 0;
                }
                out[x] = colour;
            }
        }
    }
    // A 32-bit image whose alpha is all zero was written for the mask alone.
    const bool useAlpha = l.bitCount == 32 && anyAlpha;
    // This has to run before the mask is applied, as it would make the cleared pixels opaque
    // again. Without a mask the image stays fully opaque.
    if (l.bitCount == 32 && !useAlpha) {
        for (std::uint32_t& p : image.pixels) {
            p |= 0xFF000000u;
        }
    }
    // The mask is left out when the alpha is in use, so soft edges stay as stored.
    if (l.hasMask && !useAlpha) {
        for (int y = 0; y < l.height; ++y) {
            const int storedRow = l.height - 1 - y;
            const auto row = bytes.subspan(l.maskOffset + storedRow * l.maskStride, l.maskStride);
            std::uint32_t* out = &image.pixels[static_cast<std::size_t>(y) * l.width];
            for (int x = 0; x < l.width; ++x) {
                if (PaletteIndex(row, x, 1) != 0) {
                    // Clears the colour along with the alpha.
                    out[x] = 0;
                }
            }
        }
    }
    return image;
}

}  // namespace win32
