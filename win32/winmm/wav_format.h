// Reading the header of a RIFF WAVE file before it goes to the host: PlaySoundA refuses what the
// host could not play and tells the host how long the sound lasts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "win32/host/pcm_sound.h"
#include "win32/host/time.h"

namespace win32::winmm {

// The accepted sample rates; outside them a header is taken as damaged.
constexpr std::uint32_t kMinSampleRate = 1000;
constexpr std::uint32_t kMaxSampleRate = 384000;

struct WavInfo {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t blockAlign = 0;           // bytes per sample frame
    std::uint32_t frames = 0;               // whole sample frames in the "data" chunk
    host::Time length = 0;                  // frames / sampleRate, in nanoseconds
    std::span<const std::uint8_t> file;     // the RIFF extent of the bytes given
    std::span<const std::uint8_t> samples;  // the "data" chunk's contents
};

// Checks a complete RIFF WAVE file: PCM (format tag 1), 1 or 2 channels, 8 or 16 bits, block
// align and byte rate that agree with them, a "fmt " chunk before a "data" chunk holding at
// least one frame, every chunk inside the file. Anything else gives nullopt. Never reads
// outside `bytes`.
std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes);

// The samples of a checked file as the host takes them: its whole frames and their format.
host::PcmSound PcmOf(const WavInfo& wav);

}  // namespace win32::winmm
