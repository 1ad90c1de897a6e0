// One sound at a time through an SDL audio device. The device (and SDL's audio subsystem) is
// opened at the first sound and closed again once nothing has played for a while: an open device
// wakes the process dozens of times a second even when it only plays silence.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "win32/host/host.h"

namespace win32::host::sdl {

// How long the device stays open after the last sound ended (cues often follow each other).
constexpr Time kAudioIdleClose = 2000 * kMillisecond;

class AudioPlayer {
public:
    AudioPlayer() = default;
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Replaces whatever plays with `wav` (a complete RIFF WAVE file), looped or once. Returns
    // the sound's playing time, or nullopt when there is no device or the data cannot be
    // decoded (what played before stops all the same once a device is there).
    std::optional<Time> Play(std::span<const std::uint8_t> wav, bool loop, Time now);
    // Silence at once.
    void Stop(Time now);

    // When the idle device is due to close (nullopt: closed, or a loop keeps it open).
    std::optional<Time> CloseDeadline() const { return closeAt_; }
    // Closes the device if its close deadline has passed.
    void CloseIfIdle(Time now);

private:
    // Read by the audio thread under SDL_LockAudioDevice; swapped by the program's thread.
    struct Playback {
        std::vector<std::uint8_t> pcm;  // in the device's format
        std::size_t position = 0;
        bool loop = false;
        std::uint8_t silence = 0;
    };

    bool OpenDevice();
    void CloseDevice();
    // Swaps in a new sound (empty: silence); the old samples are freed outside the lock.
    void Replace(std::vector<std::uint8_t> pcm, bool loop);
    static void SDLCALL Fill(void* playback, Uint8* stream, int length);

    bool unavailable_ = false;  // no audio driver or no device: silence from now on
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    Playback playback_;
    std::optional<Time> closeAt_;
};

// Decodes a WAV file and converts it to `device`'s format; nullopt if it cannot be decoded.
std::optional<std::vector<std::uint8_t>> DecodeForDevice(std::span<const std::uint8_t> wav,
                                                         const SDL_AudioSpec& device);

}  // namespace win32::host::sdl
