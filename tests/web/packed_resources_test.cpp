// The browser build's packed resource file (cmake/web/pack_resources.js, unpacked by
// win32/web/packed_resources.cpp): the program's own file unpacks byte for byte, so every
// sound the page plays has the WAV's very samples; damaged files are refused.
#include "win32/web/packed_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "win32/demo/demo_format.h"

namespace {

using win32::host::UnpackResources;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Bytes& ResourceFile() {
    static const Bytes bytes = ReadFile(KORVEL_BINARY_DIR "/res/korvel.res");
    return bytes;
}
const Bytes& PackedFile() {
    static const Bytes bytes = ReadFile(KORVEL_BINARY_DIR "/tests/web/korvel.res.packed");
    return bytes;
}

// The samples of a WAV file in res/ (its "data" chunk).
Bytes SamplesOf(const std::string& name) {
    const Bytes wav = ReadFile(KORVEL_SOURCE_DIR "/res/" + name);
    const std::string tag = "data";
    const auto at = std::search(wav.begin(), wav.end(), tag.begin(), tag.end());
    EXPECT_NE(at, wav.end()) << name;
    return {at + 8, wav.end()};
}

TEST(WebPackedResources, TheProgramsFileUnpacksByteForByteWithItsSoundsCoded) {
    ASSERT_FALSE(ResourceFile().empty());
    const auto unpacked = UnpackResources(PackedFile());
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_TRUE(*unpacked == ResourceFile());
    for (const char* name :
         {"menu_music.wav", "eat.wav", "ready.wav", "go.wav", "level_up.wav", "game_over.wav"}) {
        const Bytes samples = SamplesOf(name);
        ASSERT_GT(samples.size(), 1000u) << name;
        // The sound is in the unpacked file whole, and not in the packed one as it is.
        EXPECT_NE(std::search(unpacked->begin(), unpacked->end(), samples.begin(), samples.end()),
                  unpacked->end())
            << name;
        const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
        EXPECT_EQ(std::search(PackedFile().begin(), PackedFile().end(), middle, middle + 64),
                  PackedFile().end())
            << name;
    }
}

TEST(WebPackedResources, EveryCutOrDamagedHeaderIsRefused) {
    const Bytes& packed = PackedFile();
    ASSERT_GT(packed.size(), 1000u);
    std::vector<std::size_t> cuts = {0, 3, 4, 7, 8, 9, 12, 13, 20, packed.size() - 1};
    for (std::size_t cut = 40; cut < packed.size(); cut += packed.size() / 23) {
        cuts.push_back(cut);
    }
    for (std::size_t cut : cuts) {
        EXPECT_FALSE(UnpackResources(std::span(packed).first(cut)).has_value()) << cut;
    }
    Bytes wrongMagic = packed;
    wrongMagic[3] = '2';
    EXPECT_FALSE(UnpackResources(wrongMagic).has_value());
    Bytes wrongSize = packed;
    wrongSize[4] ^= 1;
    EXPECT_FALSE(UnpackResources(wrongSize).has_value());
    Bytes extra = packed;
    extra.push_back(0);
    EXPECT_FALSE(UnpackResources(extra).has_value());
}

// A packed file of one PCM run: 16-bit stereo, or 8-bit mono, with one predictor per channel.
Bytes OneRun(std::uint8_t channels, std::uint8_t bits, const std::vector<Bytes>& predictors,
             const std::vector<std::uint16_t>& zigzags) {
    const auto frames = static_cast<std::uint8_t>(zigzags.size() / channels);
    const auto size = static_cast<std::uint8_t>(zigzags.size() * bits / 8);
    // The file's header, then the run's: kind, channels, bits, frames, blocks of 4096 frames.
    Bytes out = {'K', 'R', 'P', '1', size, 0, 0, 0, 1, channels, bits, frames, 0, 0, 0, 0, 16};
    for (const Bytes& p : predictors) {
        for (std::uint8_t b : p) {
            out.push_back(b);
        }
    }
    for (std::uint16_t z : zigzags) {
        out.push_back(static_cast<std::uint8_t>(z & 0xFF));
    }
    for (std::uint16_t z : zigzags) {
        out.push_back(static_cast<std::uint8_t>(z >> 8));
    }
    return out;
}

TEST(WebPackedResources, PredictionIsTheFlooredSumAndSamplesStayInTheirRange) {
    // Order 1, coefficient 1, shift 1: each sample is floor(previous / 2) plus its residual.
    // Residuals -3, +1, +1 give -3, floor(-1.5) + 1 = -1, floor(-0.5) + 1 = 0.
    const Bytes halving = {1, 1, 1, 0};
    EXPECT_EQ(UnpackResources(OneRun(1, 8, {halving}, {5, 2, 2})), (Bytes{128 - 3, 128 - 1, 128}));
    // Stereo 16-bit: the left channel predicted by its previous sample (delta), the right not
    // at all; written interleaved, little-endian.
    const Bytes delta = {1, 0, 1, 0};
    const Bytes none = {0, 0};
    EXPECT_EQ(UnpackResources(OneRun(2, 16, {delta, none}, {2000, 1, 2000, 65535})),
              (Bytes{0xE8, 0x03, 0xE8, 0x03, 0xE7, 0x03, 0x00, 0x80}));
    // A frame count far beyond the bytes there is refused before anything is made for it.
    Bytes huge = OneRun(1, 8, {delta}, {2, 2});
    huge[11] = huge[12] = huge[13] = huge[14] = 0xFF;
    huge[15] = 1;
    huge[16] = 0;  // blocks of one frame
    EXPECT_FALSE(UnpackResources(huge).has_value());
    // A residual that takes an 8-bit sample past 127, or a shift past 30, is refused.
    EXPECT_FALSE(UnpackResources(OneRun(1, 8, {delta}, {254, 2})).has_value());
    EXPECT_FALSE(UnpackResources(OneRun(1, 8, {{1, 31, 1, 0}}, {2, 2})).has_value());
}

// A packed file of one made sound: its name, the size and the CRC-32 of its bytes.
Bytes MadeSound(const std::string& name, std::uint32_t size, std::uint32_t crc) {
    Bytes out = {'K', 'R', 'P', '1'};
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    }
    out.push_back(2);
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    for (std::uint32_t value : {size, crc}) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    return out;
}

TEST(WebPackedResources, AMadeSoundIsTheMakersBytesWhenItsSizeAndCrcAgree) {
    const std::string made = KorvelSynthesizedSound("eat.wav");
    const Bytes wav(made.begin(), made.end());
    ASSERT_EQ(wav, ReadFile(KORVEL_SOURCE_DIR "/res/eat.wav"));  // the committed file is its output
    const auto size = static_cast<std::uint32_t>(wav.size());
    const std::uint32_t crc = win32::host::demo::Crc32(0, wav.data(), wav.size());
    EXPECT_EQ(UnpackResources(MadeSound("eat.wav", size, crc)), wav);
    EXPECT_FALSE(UnpackResources(MadeSound("eat.wav", size, crc ^ 1)).has_value());
    EXPECT_FALSE(UnpackResources(MadeSound("eat.wav", size - 1, crc)).has_value());
    EXPECT_FALSE(UnpackResources(MadeSound("ate.wav", size, crc)).has_value());
    EXPECT_FALSE(UnpackResources(MadeSound("", 0, 0)).has_value());
    EXPECT_TRUE(KorvelSynthesizedSound("ready").empty());
}

}  // namespace
