// The browser build's packed resource file (cmake/web/pack_resources.js, unpacked by
// win32/web/packed_resources.cpp): the program's own file unpacks byte for byte, so every
// sound the page plays has the WAV's very samples; the sounds it makes are made only when a
// part of them is readied, or one at a time; damaged files are refused, a sound that comes out
// wrong when it is made.
#include "win32/web/packed_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "win32/demo/demo_format.h"
#include "win32/kernel/resources.h"

namespace {

using win32::host::UnpackedResources;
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

// The whole file, its sounds made one after another as the idle moments make them; nullopt if
// it does not unpack or a sound comes out wrong.
std::optional<Bytes> UnpackAll(std::span<const std::uint8_t> packed) {
    auto file = UnpackedResources::Unpack(packed);
    while (file && !file->AllMade()) {
        if (!file->MakeNext()) {
            return std::nullopt;
        }
    }
    return file ? std::optional<Bytes>(std::in_place, file->Bytes().begin(), file->Bytes().end())
                : std::nullopt;
}

// Where the program's sounds are in its resource file (the WAVE entries' data).
struct Part {
    std::size_t offset;
    std::size_t size;
};
std::vector<Part> SoundsInResourceFile() {
    const auto wave = win32::kernel::ResourceId::FromArgument("WAVE");
    std::vector<Part> sounds;
    for (const auto& entry : win32::kernel::ReadResourceFile(ResourceFile())) {
        if (entry.type.Matches(*wave)) {
            sounds.push_back({static_cast<std::size_t>(entry.data.data() - ResourceFile().data()),
                              entry.data.size()});
        }
    }
    return sounds;
}

bool SameAsResourceFile(std::span<const std::uint8_t> unpacked, std::size_t offset,
                        std::size_t size) {
    return std::equal(unpacked.begin() + static_cast<std::ptrdiff_t>(offset),
                      unpacked.begin() + static_cast<std::ptrdiff_t>(offset + size),
                      ResourceFile().begin() + static_cast<std::ptrdiff_t>(offset));
}

// The sounds (by their order in the file) whose bytes are there, made.
std::vector<std::size_t> MadeSounds(const UnpackedResources& file) {
    const std::vector<Part> sounds = SoundsInResourceFile();
    std::vector<std::size_t> made;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (SameAsResourceFile(file.Bytes(), sounds[i].offset, sounds[i].size)) {
            made.push_back(i);
        }
    }
    return made;
}

TEST(WebPackedResources, TheProgramsFileUnpacksByteForByteWithItsSoundsCoded) {
    ASSERT_FALSE(ResourceFile().empty());
    const auto unpacked = UnpackAll(PackedFile());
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

TEST(WebPackedResources, StoredBytesComeAtOnceAndEachSoundWhenAPartOfItIsReadied) {
    const std::vector<Part> sounds = SoundsInResourceFile();
    ASSERT_EQ(sounds.size(), 6u);
    const auto at = [&](std::size_t sound) { return sounds[sound].offset; };
    const auto end = [&](std::size_t sound) { return at(sound) + sounds[sound].size; };
    struct Case {
        const char* what;
        std::size_t from, to;  // the part readied
        std::vector<std::size_t> made;
    };
    const Case cases[] = {
        {"nothing", 0, 0, {}},
        {"the last byte of one sound, up to the next", end(0) - 1, at(1), {0}},
        {"the first byte of one sound", at(3), at(3) + 1, {3}},
        {"the end of one sound and the start of the next", end(4) - 1, at(5) + 1, {4, 5}},
        {"the bytes between two sounds", end(1), at(2), {}},
        {"the whole file", 0, ResourceFile().size(), {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = UnpackedResources::Unpack(PackedFile());
        ASSERT_TRUE(file.has_value());
        const auto bytes = file->Bytes();
        ASSERT_EQ(bytes.size(), ResourceFile().size());
        // Everything but the sounds is there at once.
        std::size_t from = 0;
        for (const Part& sound : sounds) {
            EXPECT_TRUE(SameAsResourceFile(bytes, from, sound.offset - from));
            EXPECT_FALSE(SameAsResourceFile(bytes, sound.offset, sound.size));
            from = sound.offset + sound.size;
        }
        EXPECT_TRUE(SameAsResourceFile(bytes, from, bytes.size() - from));

        ASSERT_TRUE(file->Ready(bytes.subspan(c.from, c.to - c.from)));
        EXPECT_EQ(MadeSounds(*file), c.made);
        EXPECT_EQ(file->AllMade(), c.made.size() == sounds.size());
        EXPECT_EQ(file->Bytes().data(), bytes.data());  // made in place
        // The same part of another file, or of another copy, makes nothing.
        auto other = UnpackedResources::Unpack(PackedFile());
        ASSERT_TRUE(other.has_value());
        ASSERT_TRUE(other->Ready(std::span(ResourceFile()).subspan(c.from, c.to - c.from)));
        ASSERT_TRUE(other->Ready(bytes));
        EXPECT_TRUE(MadeSounds(*other).empty());
    }
}

TEST(WebPackedResources, SoundsAreMadeOneAtATimeInPlace) {
    auto file = UnpackedResources::Unpack(PackedFile());
    ASSERT_TRUE(file.has_value());
    const std::uint8_t* const address = file->Bytes().data();
    const std::size_t sounds = SoundsInResourceFile().size();
    for (std::size_t made = 0; made <= sounds; ++made) {
        EXPECT_EQ(MadeSounds(*file).size(), made);
        EXPECT_EQ(file->AllMade(), made == sounds);
        ASSERT_TRUE(file->MakeNext());
    }
    EXPECT_EQ(file->Bytes().data(), address);
    EXPECT_TRUE(std::ranges::equal(file->Bytes(), ResourceFile()));
}

TEST(WebPackedResources, EveryCutOrDamagedHeaderIsRefused) {
    const Bytes& packed = PackedFile();
    ASSERT_GT(packed.size(), 1000u);
    std::vector<std::size_t> cuts = {0, 3, 4, 7, 8, 9, 12, 13, 20, packed.size() - 1};
    for (std::size_t cut = 40; cut < packed.size(); cut += packed.size() / 23) {
        cuts.push_back(cut);
    }
    for (std::size_t cut : cuts) {
        EXPECT_FALSE(UnpackAll(std::span(packed).first(cut)).has_value()) << cut;
    }
    Bytes wrongMagic = packed;
    wrongMagic[3] = '2';
    EXPECT_FALSE(UnpackAll(wrongMagic).has_value());
    Bytes wrongSize = packed;
    wrongSize[4] ^= 1;
    EXPECT_FALSE(UnpackAll(wrongSize).has_value());
    Bytes extra = packed;
    extra.push_back(0);
    EXPECT_FALSE(UnpackAll(extra).has_value());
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
    EXPECT_EQ(UnpackAll(OneRun(1, 8, {halving}, {5, 2, 2})), (Bytes{128 - 3, 128 - 1, 128}));
    // Stereo 16-bit: the left channel predicted by its previous sample (delta), the right not
    // at all; written interleaved, little-endian.
    const Bytes delta = {1, 0, 1, 0};
    const Bytes none = {0, 0};
    EXPECT_EQ(UnpackAll(OneRun(2, 16, {delta, none}, {2000, 1, 2000, 65535})),
              (Bytes{0xE8, 0x03, 0xE8, 0x03, 0xE7, 0x03, 0x00, 0x80}));
    // A frame count far beyond the bytes there is refused before anything is made for it.
    Bytes huge = OneRun(1, 8, {delta}, {2, 2});
    huge[11] = huge[12] = huge[13] = huge[14] = 0xFF;
    huge[15] = 1;
    huge[16] = 0;  // blocks of one frame
    EXPECT_FALSE(UnpackAll(huge).has_value());
    // A residual that takes an 8-bit sample past 127, or a shift past 30, is refused.
    EXPECT_FALSE(UnpackAll(OneRun(1, 8, {delta}, {254, 2})).has_value());
    EXPECT_FALSE(UnpackAll(OneRun(1, 8, {{1, 31, 1, 0}}, {2, 2})).has_value());
}

void PutUnsigned(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A packed file of one made sound: its name, the size and the CRC-32 of its bytes.
Bytes MadeSound(const std::string& name, std::uint32_t size, std::uint32_t crc) {
    Bytes out(10 + name.size() + 8);
    std::ranges::copy(std::string_view("KRP1"), out.begin());
    PutUnsigned(out, 4, size);
    out[8] = 2;
    out[9] = static_cast<std::uint8_t>(name.size());
    std::ranges::copy(name, out.begin() + 10);
    PutUnsigned(out, out.size() - 8, size);
    PutUnsigned(out, out.size() - 4, crc);
    return out;
}

TEST(WebPackedResources, AMadeSoundIsTheMakersBytesWhenItsSizeAndCrcAgree) {
    const std::string made = KorvelSynthesizedSound("eat.wav");
    const Bytes wav(made.begin(), made.end());
    ASSERT_EQ(wav, ReadFile(KORVEL_SOURCE_DIR "/res/eat.wav"));  // the committed file is its output
    const auto size = static_cast<std::uint32_t>(wav.size());
    const std::uint32_t crc = win32::host::demo::Crc32(0, wav.data(), wav.size());
    EXPECT_EQ(UnpackAll(MadeSound("eat.wav", size, crc)), wav);
    // A sound that comes out other than the packer saw it unpacks, and fails when it is made,
    // readied or made in turn.
    for (const Bytes& wrong :
         {MadeSound("eat.wav", size, crc ^ 1), MadeSound("eat.wav", size - 1, crc)}) {
        auto readied = UnpackedResources::Unpack(wrong);
        ASSERT_TRUE(readied.has_value());
        EXPECT_FALSE(readied->Ready(readied->Bytes()));
        auto inTurn = UnpackedResources::Unpack(wrong);
        ASSERT_TRUE(inTurn.has_value());
        EXPECT_FALSE(inTurn->MakeNext());
    }
    // A name the maker does not make, or a size past the file's, is refused at once.
    EXPECT_FALSE(UnpackedResources::Unpack(MadeSound("ate.wav", size, crc)).has_value());
    EXPECT_FALSE(UnpackedResources::Unpack(MadeSound("", 0, 0)).has_value());
    Bytes tooLong = MadeSound("eat.wav", size + 1, crc);
    PutUnsigned(tooLong, 4, size);  // the file one byte shorter than the sound in it
    EXPECT_FALSE(UnpackedResources::Unpack(tooLong).has_value());
    EXPECT_TRUE(KorvelSynthesizedSound("ready").empty());
    EXPECT_TRUE(KorvelMakesSound("eat.wav"));
    EXPECT_FALSE(KorvelMakesSound("ready"));
}

}  // namespace
