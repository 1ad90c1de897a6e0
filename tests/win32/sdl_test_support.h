// The SDL host on SDL's own stand-in drivers: no display (video "dummy"), sound written to a
// file (audio "disk"). Each test runs in its own process, so the environment set here holds for
// the one host the test opens.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/builders.h"
#include "win32/layer_state.h"
#include "win32/sdl/sdl_host.h"

namespace sdl_test {

using win32::host::kMillisecond;
using win32::host::SdlHost;
using win32::host::Time;

inline std::string TempPath(const std::string& name) {
    return testing::TempDir() + "korvel_sdl_" + std::to_string(getpid()) + "_" + name;
}

// Opens the host with the dummy display and the given audio driver; "disk" writes what the
// device plays to `audioFile`.
inline std::unique_ptr<SdlHost> OpenHost(const char* audioDriver = "disk",
                                         const std::string& audioFile = "") {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    if (!audioFile.empty()) {
        setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
    }
    // A fresh layer, as installing a host gives: each kind of trouble is told again.
    win32::ResetLayerState();
    std::string error;
    std::unique_ptr<SdlHost> host = SdlHost::Open(error);
    EXPECT_NE(host, nullptr) << error;
    return host;
}

// A complete RIFF WAVE file like the program's cues: 8-bit mono PCM at 8000 Hz, a square wave
// of `frames` sample frames, chunks "fmt ", "fact", "data".
inline std::vector<std::uint8_t> SquareWave(std::uint32_t frames) {
    test_support::WavSpec wav;
    wav.samples.resize(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        wav.samples[i] = (i / 10) % 2 ? 28 : 228;
    }
    return test_support::MakeWav(wav);
}

inline Time LengthOf(std::uint32_t frames) {
    return Time{frames} * 1'000'000'000 / 8000;
}

// What the disk driver wrote: the device's 16-bit samples, with the frame size to count them.
struct Recording {
    std::vector<std::int16_t> samples;
    int channels = 2;
    int rate = 44100;

    std::size_t Frames() const { return samples.size() / channels; }
    bool SilentFrame(std::size_t frame) const {
        for (int c = 0; c < channels; ++c) {
            if (samples[frame * channels + c] != 0) {
                return false;
            }
        }
        return true;
    }
    // Frames [from, to) holding sound; to is clipped to the recording.
    std::size_t SoundingFrames(std::size_t from, std::size_t to) const {
        std::size_t count = 0;
        for (std::size_t f = from; f < std::min(to, Frames()); ++f) {
            count += !SilentFrame(f);
        }
        return count;
    }
    std::size_t FirstSounding() const {
        for (std::size_t f = 0; f < Frames(); ++f) {
            if (!SilentFrame(f)) {
                return f;
            }
        }
        return Frames();
    }
    std::size_t FramesIn(Time t) const {
        return static_cast<std::size_t>(t * rate / 1'000'000'000);
    }
};

inline Recording ReadRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    Recording recording;
    recording.samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < recording.samples.size(); ++i) {
        recording.samples[i] =
            static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                      static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return recording;
}

// A decorated top-level surface's setup; the title in UTF-8 whatever the tests' execution
// character set (GBK, like the game's).
inline const std::string kTitle(reinterpret_cast<const char*>(u8"Korvel 第 1 关"));

inline win32::host::SurfaceSpec SetupOf(int x, int y, int w, int h, bool decorated = true) {
    win32::host::SurfaceSpec setup;
    setup.titleUtf8 = kTitle;
    setup.clientX = x;
    setup.clientY = y;
    setup.clientWidth = w;
    setup.clientHeight = h;
    setup.decorated = decorated;
    return setup;
}
inline win32::host::SurfaceSpec SetupOf(int width, int height) {
    return SetupOf(0, 0, width, height);
}

// The window's pixels as 0x00RRGGBB, read back from its SDL window surface.
inline std::uint32_t Shown(win32::host::SurfaceId id, int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(id));
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, sizeof pixel);
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

}  // namespace sdl_test
