// Which WAV images PlaySoundA accepts, and the lengths it reports for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win32/winmm/wav_format.h"

namespace {

using win32::winmm::ParseWav;
using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void PutU32(Bytes& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

void PutChunk(Bytes& b, const char* tag, const Bytes& body, std::uint32_t declared) {
    PutTag(b, tag);
    PutU32(b, declared);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        b.push_back(0);
}

// A WAV image to taste: the fields of the "fmt " chunk, the number of data bytes, and the
// corruptions the table below applies.
struct WavSpec {
    unsigned formatTag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 8;
    int blockAlignDelta = 0;
    int byteRateDelta = 0;
    std::uint32_t dataBytes = 800;
    std::int64_t dataSizeDelta = 0;  // added to the data chunk's declared size
    std::int64_t riffSizeDelta = 0;  // added to the RIFF chunk's declared size
    unsigned formatBytes = 16;       // declared and present size of "fmt "
    bool withFact = true;
    bool extraOddChunk = false;  // an odd-sized "LIST" chunk before "data" (pad byte)
    bool dataBeforeFormat = false;
    bool withData = true;
    const char* waveTag = "WAVE";
};

Bytes MakeWav(const WavSpec& s) {
    const unsigned blockAlign = s.channels * s.bits / 8 + s.blockAlignDelta;
    Bytes format;
    PutU16(format, s.formatTag);
    PutU16(format, s.channels);
    PutU32(format, s.rate);
    PutU32(format, s.rate * blockAlign + s.byteRateDelta);
    PutU16(format, blockAlign);
    PutU16(format, s.bits);
    format.resize(s.formatBytes, 0);
    Bytes data(s.dataBytes, 0x80);
    Bytes body;
    PutTag(body, s.waveTag);
    auto putData = [&] {
        if (s.withData) {
            PutChunk(body, "data", data, static_cast<std::uint32_t>(s.dataBytes + s.dataSizeDelta));
        }
    };
    if (s.dataBeforeFormat)
        putData();
    PutChunk(body, "fmt ", format, s.formatBytes);
    if (s.withFact) {
        Bytes fact;
        PutU32(fact, blockAlign ? s.dataBytes / blockAlign : 0);
        PutChunk(body, "fact", fact, 4);
    }
    if (s.extraOddChunk)
        PutChunk(body, "LIST", Bytes(5, 'x'), 5);
    if (!s.dataBeforeFormat)
        putData();
    Bytes file;
    PutTag(file, "RIFF");
    PutU32(file, static_cast<std::uint32_t>(body.size() + s.riffSizeDelta));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

struct Case {
    std::string name;
    WavSpec wav;
    bool accepted;
    std::uint32_t frames = 0;
    std::int64_t lengthNs = 0;
};

TEST(WavFormat, AcceptsGoodImagesAndRefusesDamagedOnes) {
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
        const Bytes file = MakeWav(c.wav);
        const auto info = ParseWav(file);
        ASSERT_EQ(info.has_value(), c.accepted);
        if (!info)
            continue;
        EXPECT_EQ(info->frames, c.frames);
        EXPECT_EQ(info->length, c.lengthNs);
        EXPECT_EQ(info->channels, c.wav.channels);
        EXPECT_EQ(info->sampleRate, c.wav.rate);
        EXPECT_EQ(info->bitsPerSample, c.wav.bits);
        EXPECT_EQ(info->file.size(), file.size());
        EXPECT_EQ(info->samples.size(), c.wav.dataBytes);
    }
}

TEST(WavFormat, TheFileEndsWhereTheRiffHeaderSays) {
    Bytes file = MakeWav({});
    const std::size_t riffExtent = file.size();
    file.resize(file.size() + 3, 0xEE);  // resource padding
    const auto info = ParseWav(file);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->file.size(), riffExtent);
    EXPECT_EQ(info->file.data(), file.data());
}

// Every cut of a good image is refused, and none is read past its end (the sanitizers see a
// heap copy of exactly the cut's size).
TEST(WavFormat, EveryTruncationIsRefused) {
    const Bytes file = MakeWav({.channels = 2, .bits = 16, .dataBytes = 64, .extraOddChunk = true});
    ASSERT_TRUE(ParseWav(file).has_value());
    for (std::size_t size = 0; size < file.size(); ++size) {
        const Bytes cut(file.begin(), file.begin() + size);
        EXPECT_FALSE(ParseWav(cut).has_value()) << "cut at " << size;
    }
}

}  // namespace
