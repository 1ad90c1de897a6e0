/*
 * Walks the chunks of a RIFF image held in memory and turns the first "data" chunk that follows a
 * valid "fmt " chunk into a description of playable PCM. ParseWav does the bounds checks, and the
 * small readers rely on them because they check nothing themselves. The result holds views into
 * the caller's bytes, not copies, so those bytes must outlive it. PcmOf then cuts the samples down
 * to whole frames.
 */
#include "win32/winmm/wav_format.h"

#include <cstring>

namespace win32::winmm {
namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kPcmFormatSize = 16;
constexpr std::uint16_t kFormatPcm = 1;

// Little-endian: bytes 44 AC (hex) give 0xAC44, which is 44100. The caller must ensure that at + 1
// is inside the span.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) |
           static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

bool TagIs(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

struct PcmFormat {
    std::uint16_t channels;
    std::uint32_t sampleRate;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
};

// A chunk longer than 16 bytes is accepted and its extra bytes are ignored.
std::optional<PcmFormat> ReadPcmFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < kPcmFormatSize || ReadU16(chunk, 0) != kFormatPcm) {
        return std::nullopt;
    }
    PcmFormat format{ReadU16(chunk, 2), ReadU32(chunk, 4), ReadU16(chunk, 12), ReadU16(chunk, 14)};
    const std::uint32_t byteRate = ReadU32(chunk, 8);
    const bool channelsOk = format.channels == 1 || format.channels == 2;
    const bool bitsOk = format.bitsPerSample == 8 || format.bitsPerSample == 16;
    const bool rateOk = format.sampleRate >= kMinSampleRate && format.sampleRate <= kMaxSampleRate;
    if (!channelsOk || !bitsOk || !rateOk) {
        return std::nullopt;
    }
    // Stereo 16-bit gives 2 * 16 / 8 = 4. With the checks above, this keeps blockAlign from 1 to
    // 4, so ParseWav can divide by it.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) {
        return std::nullopt;
    }
    if (byteRate != static_cast<std::uint64_t>(format.sampleRate) * format.blockAlign) {
        return std::nullopt;
    }
    return format;
}

}  // namespace

std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kRiffHeader = 12;
    if (bytes.size() < kRiffHeader || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    // The RIFF size bounds the file; bytes after it (resource padding) are not part of it.
    const std::uint64_t riffEnd = std::uint64_t{ReadU32(bytes, 4)} + kChunkHeader;
    // The sum is 64-bit, so a size near 2^32 cannot wrap past this test. An extent under 12 would
    // make the loop's first subtraction wrap.
    if (riffEnd > bytes.size() || riffEnd < kRiffHeader) {
        return std::nullopt;
    }
    const auto file = bytes.first(static_cast<std::size_t>(riffEnd));

    std::optional<PcmFormat> format;
    std::size_t at = kRiffHeader;
    while (file.size() - at >= kChunkHeader) {
        const std::uint32_t size = ReadU32(file, at + 4);
        const std::size_t body = at + kChunkHeader;
        // Compares with the bytes left, since body + size could overflow a 32-bit size_t.
        if (size > file.size() - body) {
            return std::nullopt;
        }
        const auto chunk = file.subspan(body, size);
        if (TagIs(file, at, "fmt ")) {
            format = ReadPcmFormat(chunk);
            if (!format) {
                return std::nullopt;
            }
        } else if (TagIs(file, at, "data")) {
            if (!format) {
                return std::nullopt;
            }
            WavInfo info;
            info.channels = format->channels;
            info.sampleRate = format->sampleRate;
            info.bitsPerSample = format->bitsPerSample;
            info.blockAlign = format->blockAlign;
            // Division drops a partial frame: 10 bytes at blockAlign 4 give 2 frames.
            info.frames = size / format->blockAlign;
            if (info.frames == 0) {
                return std::nullopt;
            }
            // Multiplying first keeps fractions of a second: 22050 frames at 44100 give
            // 500,000,000.
            info.length = static_cast<host::Time>(info.frames) * 1'000'000'000 / format->sampleRate;
            info.file = file;
            info.samples = chunk;
            return info;
        }
        // Chunks are padded to an even size; a missing pad byte after the last one is harmless.
        const std::size_t next = body + size + (size & 1u);
        // Keeps at below file.size(), so the unsigned subtraction in the loop condition cannot
        // wrap.
        if (next >= file.size()) {
            break;
        }
        at = next;
    }
    return std::nullopt;
}

// Needs a WavInfo filled by ParseWav, where frames * blockAlign never exceeds the size of samples,
// as first() requires.
host::PcmSound PcmOf(const WavInfo& wav) {
    return {wav.channels, wav.sampleRate, wav.bitsPerSample, wav.frames,
            wav.samples.first(std::size_t{wav.frames} * wav.blockAlign)};
}

}  // namespace win32::winmm
