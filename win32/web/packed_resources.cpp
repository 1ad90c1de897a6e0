/*
 * Rebuilds a resource file in memory from a packed stream of runs: bytes copied as they are, PCM
 * samples restored from predictions, and sounds the program synthesizes itself. Unpack() appends
 * the runs in order and only leaves room for the synthesized sounds, so their bytes are not valid
 * yet. Ready() must be called on a part of the file before it is read, to fill the sounds it
 * touches; MakeNext() fills them one at a time ahead of need. Both go through Make(), which checks
 * a sound before storing it.
 */
#include "win32/web/packed_resources.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "win32/demo/demo_format.h"

namespace win32::host {
namespace {

// Little-endian reads that move on; a read past the end leaves the reader failed.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Failed() const { return failed_; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Remaining() const { return bytes_.size() - at_; }

    std::span<const std::uint8_t> Bytes(std::size_t count) {
        // Comparing with what is left, instead of adding count to at_, cannot overflow. Once
        // failed, every later read fails too, so a caller may do several reads and test Failed()
        // once. A failed read does not advance, so loops must not rely on AtEnd() alone.
        if (failed_ || bytes_.size() - at_ < count) {
            failed_ = true;
            return {};
        }
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    std::uint32_t Unsigned(std::size_t size) {
        const auto part = Bytes(size);
        std::uint32_t value = 0;
        // The last byte is the highest, so it goes in first: bytes 34 12 give 0x1234. A failed
        // read has no bytes and yields 0.
        for (std::size_t i = part.size(); i-- > 0;) {
            value = value << 8 | part[i];
        }
        return value;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The coefficients are ordered from the nearest earlier sample backwards; the weighted sum is
// divided by 2^shift.
struct Predictor {
    int shift = 0;
    std::vector<std::int32_t> coefficients;
};

// One PCM run (see pack_resources.js): the predictors of every channel's blocks, then the low and
// high bytes of the zigzagged residuals. Appends the frames' sample bytes, interleaved.
bool UnpackPcm(Reader& in, std::vector<std::uint8_t>& out) {
    const std::uint32_t channels = in.Unsigned(1);
    const std::uint32_t bits = in.Unsigned(1);
    const std::uint32_t frames = in.Unsigned(4);
    const std::uint32_t blockFrames = in.Unsigned(2);
    if (in.Failed() || channels < 1 || channels > 2 || (bits != 8 && bits != 16) ||
        blockFrames == 0 || frames == 0) {
        return false;
    }
    // Rounded up, so a short last block has its own predictor: 1000 frames in blocks of 256 make
    // 1255 / 256 = 4 blocks.
    const std::size_t blocks = (std::size_t{frames} + blockFrames - 1) / blockFrames;
    const std::size_t count = std::size_t{frames} * channels;
    // Two bytes a predictor and a sample at least: a damaged count allocates nothing.
    if (in.Remaining() / 2 < blocks * channels + count) {
        return false;
    }
    std::vector<Predictor> predictors(blocks * channels);
    for (Predictor& predictor : predictors) {
        const std::uint32_t order = in.Unsigned(1);
        predictor.shift = static_cast<int>(in.Unsigned(1));
        if (predictor.shift > 30) {
            return false;
        }
        predictor.coefficients.resize(order);
        for (std::int32_t& c : predictor.coefficients) {
            // Narrowing to 16 bits restores the sign: 0xFFFF becomes -1, not 65535.
            c = static_cast<std::int16_t>(in.Unsigned(2));
        }
    }
    // The residuals lie channel after channel, all low bytes before all high bytes, while the
    // output is interleaved by frame.
    const auto low = in.Bytes(count);
    const auto high = in.Bytes(count);
    if (in.Failed()) {
        return false;
    }

    const std::int32_t lowest = bits == 8 ? -128 : -32768;
    const std::int32_t highest = bits == 8 ? 127 : 32767;
    const std::size_t bytesPerSample = bits / 8;
    const std::size_t first = out.size();
    out.resize(first + count * bytesPerSample);
    std::vector<std::int32_t> x(frames);
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t i = 0; i < frames; ++i) {
            const Predictor& p = predictors[c * blocks + i / blockFrames];
            // 64 bits are needed: up to 255 products of two 16-bit values can pass the 32-bit
            // range.
            std::int64_t sum = 0;
            // The first frames have fewer earlier samples than coefficients; frame 0 is its
            // residual alone. This limit also keeps the second channel from reading the first
            // one's values left in x. History does carry over from one block to the next.
            const std::size_t taps = std::min(p.coefficients.size(), i);
            for (std::size_t j = 0; j < taps; ++j) {
                sum += std::int64_t{p.coefficients[j]} * x[i - j - 1];
            }
            // Zigzag puts the sign in the lowest bit: 0, 1, 2, 3 stand for 0, -1, 1, -2.
            const std::uint32_t zigzag = low[c * frames + i] | high[c * frames + i] << 8;
            const std::int32_t residual = (zigzag & 1) != 0
                                              ? -static_cast<std::int32_t>(zigzag >> 1) - 1
                                              : static_cast<std::int32_t>(zigzag >> 1);
            // The prediction is the floor of sum / 2^shift, as the packer computed it.
            const std::int64_t value = (sum >> p.shift) + residual;
            // Checked before the value is stored, since later predictions build on it and the
            // sample must fit its width.
            if (value < lowest || value > highest) {
                return false;
            }
            x[i] = static_cast<std::int32_t>(value);
            std::uint8_t* sample = out.data() + first + (i * channels + c) * bytesPerSample;
            if (bits == 8) {
                // 8-bit samples are stored unsigned: -128 becomes 0 and 127 becomes 255. 16-bit
                // ones stay signed, low byte first.
                sample[0] = static_cast<std::uint8_t>(x[i] + 128);
            } else {
                sample[0] = static_cast<std::uint8_t>(x[i] & 0xFF);
                sample[1] = static_cast<std::uint8_t>((x[i] >> 8) & 0xFF);
            }
        }
    }
    return true;
}

}  // namespace

std::optional<UnpackedResources> UnpackedResources::Unpack(std::span<const std::uint8_t> packed) {
    Reader in(packed);
    const auto magic = in.Bytes(4);
    const std::uint32_t size = in.Unsigned(4);
    if (in.Failed() || std::memcmp(magic.data(), "KRP1", 4) != 0) {
        return std::nullopt;
    }
    UnpackedResources file;
    std::vector<std::uint8_t>& out = file.bytes_;
    while (!in.AtEnd()) {
        const std::uint32_t kind = in.Unsigned(1);
        if (kind == 0) {
            const auto bytes = in.Bytes(in.Unsigned(4));
            if (in.Failed()) {
                return std::nullopt;
            }
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else if (kind == 1) {
            // A failed run may leave half-written samples in out; the whole file is dropped with
            // it.
            if (!UnpackPcm(in, out)) {
                return std::nullopt;
            }
        } else if (kind == 2) {
            // A sound the program makes: its name, then the size and CRC-32 of the WAV bytes
            // the packer saw. Its place is kept, to be made when it is wanted.
            const auto name = in.Bytes(in.Unsigned(1));
            MadeSound sound{.name = std::string(name.begin(), name.end()),
                            .offset = out.size(),
                            .size = in.Unsigned(4),
                            .crc = in.Unsigned(4)};
            // The subtraction cannot wrap, because the check at the end of each round keeps
            // out.size() within size. Testing before the resize stops a damaged size from
            // allocating.
            if (in.Failed() || sound.size > size - out.size() || !KorvelMakesSound(sound.name)) {
                return std::nullopt;
            }
            out.resize(out.size() + sound.size);
            file.sounds_.push_back(std::move(sound));
        } else {
            return std::nullopt;
        }
        if (out.size() > size) {
            return std::nullopt;
        }
    }
    if (out.size() != size) {
        return std::nullopt;
    }
    // Counts the sounds still to be made; Make() lowers it by one for each.
    file.waiting_ = file.sounds_.size();
    return file;
}

// Size and checksum are compared before anything is copied, so a mismatch leaves the file and the
// sound's state unchanged, and a later call tries again. The copy fills room already there without
// resizing, so spans into the file stay valid.
bool UnpackedResources::Make(MadeSound& sound) {
    if (sound.made) {
        return true;
    }
    const std::string wav = KorvelSynthesizedSound(sound.name);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(wav.data());
    if (wav.size() != sound.size || demo::Crc32(0, bytes, wav.size()) != sound.crc) {
        return false;
    }
    std::copy(bytes, bytes + wav.size(),
              bytes_.begin() + static_cast<std::ptrdiff_t>(sound.offset));
    sound.made = true;
    --waiting_;
    return true;
}

bool UnpackedResources::Ready(std::span<const std::uint8_t> part) {
    // By address, so that a part of another file overlaps nothing here.
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    const std::uintptr_t end = begin + part.size();
    const auto base = reinterpret_cast<std::uintptr_t>(bytes_.data());
    for (MadeSound& sound : sounds_) {
        const std::uintptr_t first = base + sound.offset;
        // The ranges are half-open: a sound at 100 to 150 is made for a part at 140 to 160, but
        // not for one starting at 150. An empty part touches nothing. Sounds made before a failure
        // stay made.
        if (std::max(begin, first) < std::min(end, first + sound.size) && !Make(sound)) {
            return false;
        }
    }
    return true;
}

// Makes at most one sound a call, in packed order. True also means that none was left, and a sound
// that fails is the one tried again next time.
bool UnpackedResources::MakeNext() {
    for (MadeSound& sound : sounds_) {
        if (!sound.made) {
            return Make(sound);
        }
    }
    return true;
}

}  // namespace win32::host
