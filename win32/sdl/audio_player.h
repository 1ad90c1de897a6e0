// One sound at a time through an audio device, all of it on a worker thread of its own: opening
// the device, decoding and converting the sound, closing the device again. Opening or closing a
// device can take a quarter of a second (SDL joins its audio thread; a sound server answers when
// it answers), and the program's thread must never wait for that: it only hands requests over.
//
// The device is opened at the first sound and closed once nothing has played for a while: an
// open device wakes the process dozens of times a second even when it only plays silence. With
// the device closed the worker sleeps until the next request, with no timer at all.
#pragma once

#include <SDL.h>

// Not <chrono>: its text for microseconds cannot be spelled in the program's narrow character
// set; <condition_variable> brings the clocks.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "win32/host/host.h"

namespace win32::host::sdl {

// How long the device stays open after the last sound ended (cues often follow each other).
constexpr Time kAudioIdleClose = 2000 * kMillisecond;

// The device the player plays through: SDL's in the program, a stand-in in tests. Only the
// player's worker calls it.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Opens a device that pulls its samples through `fill` (on a thread of the device's own),
    // and starts it. Returns the device's format, or nullopt with the reason in `why`.
    virtual std::optional<SDL_AudioSpec> Open(SDL_AudioCallback fill, void* userdata,
                                              std::string& why) = 0;
    // Keeps `fill` from running while held.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Stops and closes the device (it may wait for the device's thread).
    virtual void Close() = 0;
};

// SDL's default device, with SDL's audio subsystem up only while it is open.
std::unique_ptr<AudioOutput> MakeSdlAudioOutput();

class AudioPlayer {
public:
    explicit AudioPlayer(std::unique_ptr<AudioOutput> output = MakeSdlAudioOutput(),
                         Time idleClose = kAudioIdleClose);
    // Waits for the worker, which closes the device if it is open: end the windows first.
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Replaces whatever plays with `sound` (its samples copied), looped or once. Returns at
    // once: false only when the run is known to have no sound device. Samples that cannot be
    // converted play nothing and silence what played before.
    bool Play(const PcmSound& sound, bool loop);
    // Plays `sound` once and returns `length` after the call, or at once (false) when the sound
    // turns out not to play: no device, samples that cannot be converted.
    bool PlayAndWait(const PcmSound& sound, Time length);
    // Silence at once.
    void Stop();
    // The program ends without winding down: the device is closed and nothing plays from now
    // on. Waits for that at most `wait`; false when it took longer. From any thread.
    bool CloseBeforeTheEnd(Time wait);

    // Tests: replaces the device; only before the first request.
    void UseOutput(std::unique_ptr<AudioOutput> output);
    // Tests: how long the device stays open after the last sound; only before the first request.
    void UseIdleClose(Time idleClose);

private:
    struct Request {
        enum class Kind { Play, Stop } kind = Kind::Stop;
        PcmSound sound;                     // its samples: `samples` once submitted
        std::vector<std::uint8_t> samples;  // the caller's, copied
        bool loop = false;
        std::uint64_t ticket = 0;
    };
    // Read by the device's thread under the output's lock; swapped by the worker.
    struct Playback {
        std::vector<std::uint8_t> pcm;  // in the device's format
        std::size_t position = 0;
        bool loop = false;
        std::uint8_t silence = 0;
    };
    using Clock = std::chrono::steady_clock;

    // Queues `request` in place of one not taken yet (every request replaces what plays).
    std::uint64_t Submit(Request request);
    void Run();
    // Plays or stops; false when the sound does not play. On the worker.
    bool Handle(Request& request);
    bool OpenDevice();
    void CloseDevice();
    void Replace(std::vector<std::uint8_t> pcm, bool loop);
    static void SDLCALL Fill(void* playback, Uint8* stream, int length);

    std::chrono::nanoseconds idleClose_;  // set before the worker starts, read by it

    std::mutex mutex_;                  // guards what the two threads share, below
    std::condition_variable wake_;      // the worker: a request, or the end
    std::condition_variable answered_;  // a waiting PlayAndWait: its request was handled
    std::optional<Request> pending_;
    std::uint64_t lastTicket_ = 0;
    std::uint64_t answeredTicket_ = 0;
    bool answeredPlayed_ = false;
    bool unavailable_ = false;  // no audio driver or no device: silence for the rest of the run
    bool ending_ = false;
    bool closed_ = false;  // the worker has closed the device for good
    std::thread worker_;   // started at the first request

    // The worker's own.
    std::unique_ptr<AudioOutput> output_;
    bool open_ = false;
    SDL_AudioSpec spec_{};
    Playback playback_;
    std::optional<Clock::time_point> closeAt_;
};

// Converts a sound's samples to `device`'s format; nullopt if they cannot be converted.
std::optional<std::vector<std::uint8_t>> DecodeForDevice(const PcmSound& sound,
                                                         const SDL_AudioSpec& device);

}  // namespace win32::host::sdl
