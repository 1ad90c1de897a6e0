// What a host plays, apart from the seam (host.h) so that winmm's header reader needs nothing
// else of the host.
#pragma once

#include <cstdint>
#include <span>

namespace win32::host {

// A sound's samples as winmm read them from its RIFF WAVE header: PCM, interleaved,
// little-endian, 8-bit unsigned or 16-bit signed; the host only plays them.
struct PcmSound {
    std::uint16_t channels = 0;    // 1 or 2
    std::uint32_t sampleRate = 0;  // frames per second
    std::uint16_t bitsPerSample = 0;
    std::uint32_t frames = 0;
    std::span<const std::uint8_t> samples;  // `frames` whole frames
};

}  // namespace win32::host
