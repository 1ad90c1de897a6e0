// The six sounds in res/: exact PCM formats and lengths, chunk layout, headroom, and a title
// tune that loops without a click.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "asset_bytes.h"

namespace {

using asset_test::Bytes;

// Each sound is read as raw bytes, split into chunks by chunksOf and compared with one of these
// records, first its headers and then its samples as decoded by samplesOf. The layout checks come
// first because the sample loop relies on the data chunk's declared size. The title tune goes
// through the same two helpers once more for its loop seam.
struct SoundCase {
    const char* file;
    unsigned channels;
    unsigned rate;
    unsigned bits;
    // One frame holds a sample for each channel, so 22962 stereo frames at 8 bits take 45924
    // bytes.
    unsigned frames;
};

const SoundCase kSounds[] = {
    {"menu_music.wav", 1, 8000, 8, 68000}, {"eat.wav", 1, 8000, 8, 3106},
    {"ready.wav", 1, 44100, 16, 17746},    {"go.wav", 1, 44100, 16, 24645},
    {"level_up.wav", 1, 11025, 16, 16992}, {"game_over.wav", 2, 8000, 8, 22962},
};

struct Chunk {
    std::string id;
    std::size_t offset;  // of the chunk's contents
    std::size_t size;
};

// The chunks after "RIFF" size "WAVE", each padded to an even length.
std::vector<Chunk> chunksOf(const Bytes& bytes) {
    std::vector<Chunk> chunks;
    std::size_t at = 12;
    // A chunk header takes 8 bytes; a shorter remainder is not reported here but fails the
    // end-of-file check in the format test.
    while (at + 8 <= bytes.size()) {
        const Chunk chunk{bytes.tag(at), at + 8, bytes.u32(at + 4)};
        chunks.push_back(chunk);
        // The stored size leaves out the pad byte: contents of 5 bytes at offset 20 put the next
        // header at 26.
        at = chunk.offset + chunk.size + chunk.size % 2;
    }
    return chunks;
}

// Samples as fractions of full scale, interleaved.
std::vector<double> samplesOf(const Bytes& bytes, const Chunk& data, unsigned bits) {
    std::vector<double> out;
    for (std::size_t at = data.offset; at < data.offset + data.size; at += bits / 8) {
        // 8-bit PCM is unsigned with silence at 128, so byte 0 becomes -1.0 and 255 becomes about
        // 0.992.
        if (bits == 8) {
            out.push_back((static_cast<double>(bytes.u8(at)) - 128.0) / 128.0);
        } else {
            // The cast restores the sign of 16-bit samples: 0xFFFF counts as -1, not 65535.
            out.push_back(static_cast<std::int16_t>(bytes.u16(at)) / 32768.0);
        }
    }
    return out;
}

// GoogleTest finds this overload by argument type and shows the file name for a parameter instead
// of its raw bytes.
void PrintTo(const SoundCase& sound, std::ostream* out) {
    *out << sound.file;
}

class SoundFile : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, HasTheStatedPcmFormatAndLayout) {
    const SoundCase& want = GetParam();
    const std::vector<std::uint8_t> data = asset_test::readResource(want.file);
    const Bytes bytes(data);
    ASSERT_GE(bytes.size(), 12u) << want.file << " is missing or truncated";
    EXPECT_EQ(bytes.tag(0), "RIFF");
    // The RIFF size does not count the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(bytes.u32(4), bytes.size() - 8) << "RIFF size";
    EXPECT_EQ(bytes.tag(8), "WAVE");

    const std::vector<Chunk> chunks = chunksOf(bytes);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].id, "fmt ");
    EXPECT_EQ(chunks[1].id, "fact");
    EXPECT_EQ(chunks[2].id, "data");
    const Chunk& fmt = chunks[0];
    const Chunk& data_ = chunks[2];
    const std::size_t end = data_.offset + data_.size + data_.size % 2;
    // Stopping on a mismatch keeps the sample loop below within the file.
    ASSERT_EQ(end, bytes.size()) << "the data chunk (and its pad byte) ends the file";

    ASSERT_EQ(fmt.size, 16u);
    const unsigned blockAlign = want.channels * want.bits / 8;
    EXPECT_EQ(bytes.u16(fmt.offset), 1u) << "PCM";
    EXPECT_EQ(bytes.u16(fmt.offset + 2), want.channels);
    EXPECT_EQ(bytes.u32(fmt.offset + 4), want.rate);
    EXPECT_EQ(bytes.u32(fmt.offset + 8), want.rate * blockAlign) << "byte rate";
    EXPECT_EQ(bytes.u16(fmt.offset + 12), blockAlign);
    EXPECT_EQ(bytes.u16(fmt.offset + 14), want.bits);

    ASSERT_EQ(chunks[1].size, 4u);
    EXPECT_EQ(bytes.u32(chunks[1].offset), want.frames) << "fact frames";
    EXPECT_EQ(data_.size, std::size_t{want.frames} * blockAlign) << "data frames";

    // Headroom and no DC offset: peaks stay below -1 dBFS, the mean near zero.
    const std::vector<double> samples = samplesOf(bytes, data_, want.bits);
    double peak = 0, sum = 0;
    for (double s : samples) {
        peak = std::max(peak, std::fabs(s));
        sum += s;
    }
    EXPECT_GT(peak, 0.1) << "not silent";
    // -1 dBFS is 10^(-1/20), about 0.891 of full scale.
    EXPECT_LT(peak, 0.89);
    EXPECT_LT(std::fabs(sum / static_cast<double>(samples.size())), 0.01);
    EXPECT_FALSE(bytes.overran());
}

INSTANTIATE_TEST_SUITE_P(Res, SoundFile, testing::ValuesIn(kSounds),
                         [](const testing::TestParamInfo<SoundCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension goes: "eat.wav" becomes "eat".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(MenuMusic, LoopsWithoutAJumpAtTheSeam) {
    const std::vector<std::uint8_t> data = asset_test::readResource("menu_music.wav");
    const Bytes bytes(data);
    const std::vector<Chunk> chunks = chunksOf(bytes);
    // Must stop the test here, since chunks[2] is indexed next.
    ASSERT_EQ(chunks.size(), 3u);
    const std::vector<double> samples = samplesOf(bytes, chunks[2], 8);
    ASSERT_EQ(samples.size(), 68000u);
    // Both ends must lie between bytes 126 and 130. The last comparison still matters: 126 against
    // 130 passes the first two but differs by four steps.
    const double step = 2.0 / 128.0;  // two 8-bit steps
    EXPECT_LE(std::fabs(samples.front()), step);
    EXPECT_LE(std::fabs(samples.back()), step);
    EXPECT_LE(std::fabs(samples.front() - samples.back()), step);
    EXPECT_FALSE(bytes.overran());
}

}  // namespace
