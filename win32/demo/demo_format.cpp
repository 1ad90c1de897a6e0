// The demo format's shared pieces: the CRC-32 of the sync records, the pixel hash of the checks
// and the words for records in reports. The writer and the reader are demo_writer.cpp and
// demo_reader.cpp; docs/demo-format.md is the description.
#include "win32/demo/demo_format.h"

#include <algorithm>
#include <array>
#include <cinttypes>

#include "win32/demo/demo_encoding.h"

namespace win32::host::demo {

using namespace encoding;

namespace {

// Entry i is what eight single-bit steps, low bit first, make of the byte value i, so Crc32 can
// take a whole byte per lookup. Entry 128, for example, shifts down to 1 in seven steps, and the
// eighth turns it into 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

// Start with 0 and pass each result back in to go on: the inversion on entry undoes the one on
// return, so a chunk fed in pieces gives the same value as in one call. With size 0 the value
// comes back unchanged.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// PixelHash records store this value, so a change to the seed, the constants or the order of the
// steps stops it matching demos already recorded.
std::uint64_t HashPixels(const Surface& pixels) {
    // A multiply-and-rotate over 64-bit words: quick on a whole window, and any changed
    // pixel changes it.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (std::uint64_t(std::uint32_t(pixels.width)) << 32) ^
                      std::uint32_t(pixels.height);
    const std::size_t count = pixels.pixels.size();
    std::size_t i = 0;
    // Written as i + 1 < count because count - 1 would wrap round for an empty surface.
    for (; i + 1 < count; i += 2) {
        const std::uint64_t word = pixels.pixels[i] | std::uint64_t(pixels.pixels[i + 1]) << 32;
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    // An odd count leaves one pixel over: of five, two pairs go through the loop and the fifth is
    // mixed in here.
    if (i < count) {
        h = (h ^ pixels.pixels[i]) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 33;
    return h;
}

const char* KindName(RecordKind kind) {
    switch (kind) {
        case RecordKind::Time:
            return "the time";
        case RecordKind::WallClock:
            return "the calendar time";
        case RecordKind::NoInput:
            return "no input before the deadline";
        case RecordKind::Input:
            return "an input event";
        case RecordKind::ScreenSize:
            return "the screen size";
        case RecordKind::Cursor:
        case RecordKind::SameCursor:
            return "the cursor position";
        case RecordKind::SurfaceCreated:
            return "a new window";
        case RecordKind::Sound:
            return "a sound";
        case RecordKind::Url:
            return "a web address";
        case RecordKind::Caption:
        case RecordKind::SameCaption:
            return "a caption";
        case RecordKind::PixelHash:
            return "the window's pixels";
        case RecordKind::Sync:
            return "a sync";
        case RecordKind::End:
            return "the end of the run";
    }
    // Reached only by a value outside the enumeration; without a default label above, compilers
    // can warn of a kind left out.
    return "an unknown record";
}

std::string SecondsText(Time duration, int decimals) {
    // A tenth place would divide unit down to 0, and the division by it below would fail.
    decimals = std::clamp(decimals, 0, 9);
    std::uint64_t unit = 1000 * kMillisecond;  // a second, then the last place's share of it
    std::uint64_t perSecond = 1;
    for (int i = 0; i < decimals; ++i) {
        unit /= 10;
        perSecond *= 10;
    }
    const bool negative = duration < 0;
    // Negated as unsigned, since the most negative Time has no positive counterpart.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(duration) : static_cast<std::uint64_t>(duration);
    // Rounds the magnitude, so halves go away from zero on both sides. With one decimal, 107.46 s
    // is 1074 tenths and a remainder over half, hence 1075 and "107.5".
    const std::uint64_t units = magnitude / unit + (magnitude % unit * 2 >= unit ? 1 : 0);
    // A negative duration that rounds to zero gets no minus sign.
    std::string text = (negative && units != 0 ? "-" : "") + std::to_string(units / perSecond);
    if (decimals > 0) {
        const std::string fraction = std::to_string(units % perSecond);
        // Pads with leading zeros: 3.05 s with two decimals is 305 units, whose remainder 5 must
        // read "05". The remainder is below perSecond, so it never has more digits than decimals.
        text +=
            '.' + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return text;
}

std::string Describe(const Record& r) {
    char text[96];
    switch (r.kind) {
        case RecordKind::Caption:
            // Joined as strings because a caption may be longer than the 96-byte buffer.
            return "the caption \"" + r.text + "\"";
        case RecordKind::Url:
            return "the address " + r.text;
        case RecordKind::Sound:
            std::snprintf(text, sizeof text, "sound %d (mode %d)", r.resourceId,
                          static_cast<int>(r.mode));
            return text;
        case RecordKind::PixelHash:
            std::snprintf(text, sizeof text, "pixels of %dx%d hashing to %016" PRIx64, r.width,
                          r.height, r.hash);
            return text;
        case RecordKind::End:
            std::snprintf(text, sizeof text, "the end of the run (exit code %" PRId64 ")", r.value);
            return text;
        case RecordKind::Input: {
            // Indexed by the numeric value of InputEvent::Kind, so the names must keep that
            // enumeration's order.
            static const char* const kInputNames[kInputKinds] = {
                "a mouse move",      "a button press", "a button release", "a key press",
                "a key release",     "the close box",  "an exposure",      "a window move",
                "a change of focus", "a quit request"};
            const int kind = static_cast<int>(r.event.kind);
            if (HasKey(r.event.kind)) {
                std::snprintf(text, sizeof text, "%s (key 0x%02X)", kInputNames[kind],
                              r.event.virtualKey);
                return text;
            }
            // A kind outside the table gets the general words instead of an index past its end.
            return kind >= 0 && kind < kInputKinds ? kInputNames[kind] : "an input event";
        }
        default:
            return KindName(r.kind);
    }
}

}  // namespace win32::host::demo
