// Which WAV images PlaySoundA accepts, and the lengths it reports for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/builders.h"
#include "win32/winmm/wav_format.h"

namespace {

using test_support::Bytes;
using test_support::MakeWav;
using test_support::WavSpec;
using win32::winmm::ParseWav;

// A refused row leaves frames and lengthNs at zero; the test moves on before comparing them.
struct Case {
    std::string name;
    WavSpec wav;
    bool accepted;
    std::uint32_t frames = 0;
    std::int64_t lengthNs = 0;
};

TEST(WavFormat, AcceptsGoodImagesAndRefusesDamagedOnes) {
    // Rows change single fields of a default image of 800 bytes, mono, 8-bit, 8000 Hz, thus 800
    // frames or 100 ms. In stereo 16-bit a frame takes 4 bytes, so 44100 * 4 bytes last one
    // second. With 801 bytes of 16-bit mono, 801 / 2 gives 400 frames and one byte over, or 50 ms.
    // The two huge rows push a 32-bit size field to the top of its range, where a bounds check
    // that adds an offset in 32 bits would wrap around.
    const std::vector<Case> cases = {
        {"mono 8-bit", {}, true, 800, 100'000'000},
        {"stereo 16-bit 44.1 kHz",
         {.channels = 2, .rate = 44100, .bits = 16, .dataBytes = 44100 * 4},
         true,
         44100,
         1'000'000'000},
        {"no fact chunk, odd extra chunk",
         {.withFact = false, .extraOddChunk = true},
         true,
         800,
         100'000'000},
        {"longer fmt chunk", {.formatBytes = 18}, true, 800, 100'000'000},
        {"partial last frame is dropped", {.bits = 16, .dataBytes = 801}, true, 400, 50'000'000},
        {"RIFF size cuts the data chunk", {.riffSizeDelta = -2}, false},
        {"non-PCM (float)", {.formatTag = 3}, false},
        {"extensible format", {.formatTag = 0xFFFE}, false},
        {"no channels", {.channels = 0}, false},
        {"three channels", {.channels = 3}, false},
        {"12 bits", {.bits = 12}, false},
        {"24 bits", {.bits = 24}, false},
        {"rate too low", {.rate = 10}, false},
        {"rate too high", {.rate = 1'000'000}, false},
        {"block align disagrees", {.blockAlignDelta = 1}, false},
        {"byte rate disagrees", {.byteRateDelta = 1}, false},
        {"fmt chunk too short", {.formatBytes = 14}, false},
        {"data chunk larger than the file", {.dataSizeDelta = 2}, false},
        {"huge data chunk", {.dataSizeDelta = 0xFFFFFFFFll - 800}, false},
        {"RIFF size beyond the bytes", {.riffSizeDelta = 1}, false},
        {"huge RIFF size", {.riffSizeDelta = 0xFFFFFFF0ll - 836}, false},
        {"data before fmt", {.dataBeforeFormat = true}, false},
        {"no data chunk", {.withData = false}, false},
        {"empty data", {.dataBytes = 0}, false},
        {"not WAVE", {.waveTag = "AVI "}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image needs a name of its own because the parse result points into it rather than
        // holding a copy.
        const Bytes file = MakeWav(c.wav);
        const auto info = ParseWav(file);
        // Comparing against the expected flag catches both errors, a good image refused and a
        // damaged one accepted.
        ASSERT_EQ(info.has_value(), c.accepted);
        // A correctly refused image has no result to look into.
        if (!info) {
            continue;
        }
        EXPECT_EQ(info->frames, c.frames);
        EXPECT_EQ(info->length, c.lengthNs);
        EXPECT_EQ(info->channels, c.wav.channels);
        EXPECT_EQ(info->sampleRate, c.wav.rate);
        EXPECT_EQ(info->bitsPerSample, c.wav.bits);
        EXPECT_EQ(info->file.size(), file.size());
        // Samples keep every data byte, including those of an incomplete last frame: the 801-byte
        // row reports 400 frames but 801 bytes here.
        EXPECT_EQ(info->samples.size(), c.wav.dataBytes);
    }
}

TEST(WavFormat, TheFileEndsWhereTheRiffHeaderSays) {
    Bytes file = MakeWav({});
    // Taken before the padding is added, while the buffer still ends where the RIFF size says.
    const std::size_t riffExtent = file.size();
    // The padding must go in before parsing, since growing the vector may move its storage and
    // leave the result pointing at freed memory.
    file.resize(file.size() + 3, 0xEE);  // resource padding
    const auto info = ParseWav(file);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->file.size(), riffExtent);
    // Equal pointers show that the result is a view of the caller's buffer, so that buffer has to
    // outlive it.
    EXPECT_EQ(info->file.data(), file.data());
}

// Every cut of a good image is refused, and none is read past its end (the sanitizers see a
// heap copy of exactly the cut's size).
TEST(WavFormat, EveryTruncationIsRefused) {
    // The odd extra chunk brings its pad byte along, so some cuts fall in and around a chunk that
    // is not needed for playing.
    const Bytes file = MakeWav({.channels = 2, .bits = 16, .dataBytes = 64, .extraOddChunk = true});
    // Without this check the loop would also pass if the uncut image were refused for some other
    // reason.
    ASSERT_TRUE(ParseWav(file).has_value());
    // Starts at the empty image and ends one byte short of the whole file.
    for (std::size_t size = 0; size < file.size(); ++size) {
        const Bytes cut(file.begin(), file.begin() + size);
        EXPECT_FALSE(ParseWav(cut).has_value()) << "cut at " << size;
    }
}

}  // namespace
