// The WAV check and the SDL host's conversion for the device: what the check accepts lies
// inside the bytes and agrees with itself, and the host can convert its samples for a device of
// either usual format, into whole frames of that device.
#include <SDL.h>

#include "fuzz/fuzz_support.h"
#include "win32/sdl/audio_player.h"
#include "win32/winmm/wav_format.h"

std::vector<fuzz::Bytes> fuzz::Seeds() {
    std::vector<Bytes> seeds;
    for (const auto& entry : win32::kernel::ReadResourceFile(win32::EmbeddedResources())) {
        if (entry.type.name == u"WAVE") {
            // The first few thousand bytes: the header and enough samples to convert.
            const std::size_t n = std::min<std::size_t>(entry.data.size(), 4096);
            seeds.emplace_back(entry.data.begin(), entry.data.begin() + n);
        }
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Require;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto info = win32::winmm::ParseWav(bytes);
    if (info) {
        Require(info->channels == 1 || info->channels == 2, "1 or 2 channels");
        Require(info->bitsPerSample == 8 || info->bitsPerSample == 16, "8 or 16 bits");
        Require(info->blockAlign == info->channels * info->bitsPerSample / 8,
                "a frame is a sample of each channel");
        Require(info->sampleRate >= win32::winmm::kMinSampleRate &&
                    info->sampleRate <= win32::winmm::kMaxSampleRate,
                "the rate is in range");
        Require(info->frames >= 1, "at least one frame");
        Require(std::uint64_t{info->frames} * info->blockAlign <= info->samples.size(),
                "the frames fit the data chunk");
        Require(info->file.data() == data && info->file.size() <= size, "the file is the bytes");
        Require(info->samples.data() >= data &&
                    info->samples.data() + info->samples.size() <= data + info->file.size(),
                "the samples lie inside the file");
        const std::int64_t expected =
            static_cast<std::int64_t>(info->frames) * 1'000'000'000 / info->sampleRate;
        Require(info->length >= expected - 1 && info->length <= expected + 1,
                "the length is frames / rate");
    }
    // A device at the file's own rate (a format change only), and one at another rate and
    // format. SDL resamples slowly (a second for a few thousand frames), so the second device
    // only takes short sounds, to keep the fuzzer fast.
    const int ownRate = info ? static_cast<int>(info->sampleRate) : 44100;
    const SDL_AudioSpec devices[] = {
        SDL_AudioSpec{ownRate, AUDIO_S16SYS, 2, 0, 1024, 0, 0, nullptr, nullptr},
        SDL_AudioSpec{22050, AUDIO_F32SYS, 1, 0, 512, 0, 0, nullptr, nullptr},
    };
    for (const SDL_AudioSpec& device : devices) {
        if (&device != &devices[0] && size > 1024) {
            break;
        }
        if (!info) {
            break;  // the host is handed only what the check accepts
        }
        const auto pcm = win32::host::sdl::DecodeForDevice(win32::winmm::PcmOf(*info), device);
        // A sound shorter than a couple of the device's frames may resample to nothing.
        if (std::uint64_t{info->frames} * static_cast<std::uint64_t>(device.freq) >=
            2 * std::uint64_t{info->sampleRate}) {
            Require(pcm.has_value(), "what the check accepts, the host decodes");
        }
        if (pcm) {
            const std::size_t frame = device.channels * SDL_AUDIO_BITSIZE(device.format) / 8;
            Require(!pcm->empty() && pcm->size() % frame == 0, "whole frames of the device");
        }
    }
    return 0;
}
