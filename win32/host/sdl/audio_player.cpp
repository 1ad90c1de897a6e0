#include "win32/host/sdl/audio_player.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "win32/winmm/wav_format.h"

namespace win32::host::sdl {
namespace {

// Cues need no low latency; a large buffer means fewer wake-ups of the audio thread.
constexpr int kDeviceFrequency = 44100;
constexpr Uint16 kDeviceBufferFrames = 4096;

struct WavFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

Time PlayingTime(std::size_t bytes, const SDL_AudioSpec& device) {
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(device.format) / 8) *
                                   device.channels;
    if (frameBytes == 0 || device.freq <= 0) return 0;
    const auto frames = static_cast<Time>(bytes / frameBytes);
    return frames * 1'000'000'000 / device.freq;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeForDevice(std::span<const std::uint8_t> wav,
                                                         const SDL_AudioSpec& device) {
    if (wav.empty() || wav.size() > INT_MAX) return std::nullopt;
    // SDL allocates what the header claims before it reads: a few damaged bytes claiming a
    // gigabyte of samples would take that much. Only a file whose chunks fit goes to SDL.
    if (!winmm::ParseWav(wav)) return std::nullopt;
    SDL_RWops* source = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    if (source == nullptr) return std::nullopt;
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &format, &samples, &length) == nullptr) return std::nullopt;
    const std::unique_ptr<Uint8, WavFree> owned(samples);
    if (length == 0 || length > INT_MAX) return std::nullopt;

    // SDL_AudioCVT rather than SDL_AudioStream: this SDL's stream keeps the resampler's last
    // tens of milliseconds back even when flushed.
    SDL_AudioCVT conversion{};
    if (SDL_BuildAudioCVT(&conversion, format.format, format.channels, format.freq,
                          device.format, device.channels, device.freq) < 0) {
        return std::nullopt;
    }
    const std::size_t room = std::size_t{length} * static_cast<std::size_t>(
                                                        std::max(conversion.len_mult, 1));
    if (room > INT_MAX) return std::nullopt;
    std::vector<std::uint8_t> converted(room);
    std::memcpy(converted.data(), samples, length);
    conversion.buf = converted.data();
    conversion.len = static_cast<int>(length);
    if (conversion.needed != 0 && SDL_ConvertAudio(&conversion) != 0) return std::nullopt;
    const int got = conversion.needed != 0 ? conversion.len_cvt : conversion.len;
    if (got <= 0) return std::nullopt;
    converted.resize(static_cast<std::size_t>(got));
    converted.shrink_to_fit();
    return converted;
}

AudioPlayer::~AudioPlayer() { CloseDevice(); }

std::optional<Time> AudioPlayer::Play(std::span<const std::uint8_t> wav, bool loop, Time now) {
    if (!OpenDevice()) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> pcm = DecodeForDevice(wav, spec_);
    if (!pcm) {
        Stop(now);
        return std::nullopt;
    }
    const Time length = PlayingTime(pcm->size(), spec_);
    Replace(std::move(*pcm), loop);
    if (loop) {
        closeAt_.reset();
    } else {
        closeAt_ = now + length + kAudioIdleClose;
    }
    return length;
}

void AudioPlayer::Stop(Time now) {
    if (device_ == 0) return;
    Replace({}, false);
    closeAt_ = now + kAudioIdleClose;
}

void AudioPlayer::CloseIfIdle(Time now) {
    if (closeAt_ && now >= *closeAt_) CloseDevice();
}

bool AudioPlayer::OpenDevice() {
    if (device_ != 0) return true;
    // Without a sound system the program runs silently for the rest of the run, and does not
    // pay for probing the drivers again at every cue.
    if (unavailable_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable_ = true;
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceFrequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &AudioPlayer::Fill;
    wanted.userdata = &playback_;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE |
                                      SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        unavailable_ = true;
        return false;
    }
    spec_ = obtained;
    SDL_LockAudioDevice(device_);
    playback_ = Playback{};
    playback_.silence = obtained.silence;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioPlayer::CloseDevice() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // joins the audio thread
    // The audio subsystem goes too: some of SDL's drivers keep a thread of their own while it
    // is up (ALSA looks for new devices ten times a second).
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    closeAt_.reset();
    playback_.pcm = {};
}

void AudioPlayer::Replace(std::vector<std::uint8_t> pcm, bool loop) {
    SDL_LockAudioDevice(device_);
    playback_.pcm.swap(pcm);
    playback_.position = 0;
    playback_.loop = loop;
    SDL_UnlockAudioDevice(device_);
}

void SDLCALL AudioPlayer::Fill(void* userdata, Uint8* stream, int length) {
    auto& playback = *static_cast<Playback*>(userdata);
    std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
    while (wanted > 0 && !playback.pcm.empty()) {
        if (playback.position >= playback.pcm.size()) {
            if (!playback.loop) break;
            playback.position = 0;
        }
        const std::size_t count = std::min(wanted, playback.pcm.size() - playback.position);
        std::memcpy(stream, playback.pcm.data() + playback.position, count);
        playback.position += count;
        stream += count;
        wanted -= count;
    }
    std::memset(stream, playback.silence, wanted);
}

}  // namespace win32::host::sdl
