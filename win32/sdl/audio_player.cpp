#include "win32/sdl/audio_player.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "win32/report.h"

namespace win32::host::sdl {
namespace {

// Cues need no low latency; a large buffer means fewer wake-ups of the audio thread.
constexpr int kDeviceFrequency = 44100;
constexpr Uint16 kDeviceBufferFrames = 4096;

// Frames converted at a time.
constexpr std::size_t kConversionPiece = 4096;

struct StreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

std::size_t FrameBytes(const SDL_AudioSpec& device) {
    return static_cast<std::size_t>(SDL_AUDIO_BITSIZE(device.format) / 8) * device.channels;
}

// ALSA's library writes its own error lines to standard error (a dozen when there is no sound
// card) before SDL says in one line that it could not open a device. SDL loads the library when
// it picks its ALSA driver; it is then given a handler that drops them, until SDL unloads it.
// The one line the program prints says what matters.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || SDL_strcmp(driver, "alsa") != 0) {
        return;
    }
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);  // SDL's, not a new one
    if (library == nullptr) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto* setHandler =
            reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"))) {
        setHandler(&SilentAlsaError);
    }
    dlclose(library);
}

class SdlAudioOutput final : public AudioOutput {
public:
    std::optional<SDL_AudioSpec> Open(SDL_AudioCallback fill, void* userdata,
                                      std::string& why) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return std::nullopt;
        }
        QuietenAlsa();
        SDL_AudioSpec wanted{};
        wanted.freq = kDeviceFrequency;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = kDeviceBufferFrames;
        wanted.callback = fill;
        wanted.userdata = userdata;
        SDL_AudioSpec obtained{};
        device_ =
            SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return std::nullopt;
        }
        SDL_PauseAudioDevice(device_, 0);
        return obtained;
    }
    void Lock() override { SDL_LockAudioDevice(device_); }
    void Unlock() override { SDL_UnlockAudioDevice(device_); }
    void Close() override {
        if (device_ == 0) {
            return;
        }
        SDL_CloseAudioDevice(device_);  // joins the device's thread
        // The audio subsystem goes too: some of SDL's drivers keep a thread of their own while
        // it is up (ALSA looks for new devices ten times a second).
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
    }

private:
    SDL_AudioDeviceID device_ = 0;
};

Time PlayingTime(std::size_t bytes, const SDL_AudioSpec& device) {
    const std::size_t frameBytes = FrameBytes(device);
    if (frameBytes == 0 || device.freq <= 0) {
        return 0;
    }
    const auto frames = static_cast<Time>(bytes / frameBytes);
    return frames * 1'000'000'000 / device.freq;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeForDevice(const PcmSound& sound,
                                                         const SDL_AudioSpec& device) {
    if (sound.bitsPerSample != 8 && sound.bitsPerSample != 16) {
        return std::nullopt;
    }
    SDL_AudioSpec format{};
    format.freq = static_cast<int>(std::min<std::uint32_t>(sound.sampleRate, INT_MAX));
    format.format = sound.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    format.channels = static_cast<Uint8>(std::min<std::uint16_t>(sound.channels, 255));
    const Uint8* samples = sound.samples.data();
    const std::size_t length = sound.samples.size();
    const std::size_t inFrame = FrameBytes(format);
    const std::size_t outFrame = FrameBytes(device);
    if (inFrame == 0 || outFrame == 0 || format.freq <= 0 || device.freq <= 0) {
        return std::nullopt;
    }
    const std::size_t inFrames = std::min<std::size_t>(length / inFrame, sound.frames);
    if (inFrames == 0 || length > INT_MAX) {
        return std::nullopt;
    }

    // Converted a piece at a time through an audio stream, into a buffer of the result's exact
    // size: a whole-sound SDL_AudioCVT wants room for many times the result (6.5 MB for the
    // 1.5 MB of the menu music), which made the program's peak memory.
    const std::unique_ptr<SDL_AudioStream, StreamFree> stream(SDL_NewAudioStream(
        format.format, format.channels, format.freq, device.format, device.channels, device.freq));
    if (!stream) {
        return std::nullopt;
    }
    const std::size_t outFrames = static_cast<std::size_t>(static_cast<std::uint64_t>(inFrames) *
                                                           static_cast<std::uint64_t>(device.freq) /
                                                           static_cast<std::uint64_t>(format.freq));
    if (outFrames == 0 || outFrames > INT_MAX / outFrame) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> converted;
    converted.reserve(outFrames * outFrame);
    std::vector<std::uint8_t> piece(kConversionPiece * outFrame);
    const auto drain = [&] {
        for (;;) {
            const int got =
                SDL_AudioStreamGet(stream.get(), piece.data(), static_cast<int>(piece.size()));
            if (got <= 0) {
                return got == 0;
            }
            const std::size_t room = converted.capacity() - converted.size();
            const std::size_t kept = std::min(room, static_cast<std::size_t>(got));
            converted.insert(converted.end(), piece.begin(), piece.begin() + kept);
        }
    };
    const std::size_t inPiece = kConversionPiece * inFrame;
    for (std::size_t at = 0; at < inFrames * inFrame; at += inPiece) {
        const std::size_t count = std::min(inPiece, inFrames * inFrame - at);
        if (SDL_AudioStreamPut(stream.get(), samples + at, static_cast<int>(count)) != 0 ||
            !drain()) {
            return std::nullopt;
        }
    }
    // The stream keeps the resampler's last few milliseconds back even when flushed: silence
    // after the sound pushes them out, and the result is cut to the sound's own length.
    const std::vector<std::uint8_t> silence(inPiece, format.format == AUDIO_U8 ? 0x80 : 0);
    for (std::size_t pushed = 0; converted.size() < converted.capacity() &&
                                 pushed < static_cast<std::size_t>(format.freq) * inFrame;
         pushed += inPiece) {
        if (SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(silence.size())) !=
                0 ||
            !drain()) {
            return std::nullopt;
        }
    }
    if (SDL_AudioStreamFlush(stream.get()) != 0 || !drain() || converted.empty()) {
        return std::nullopt;
    }
    return converted;
}

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() {
    return std::make_unique<SdlAudioOutput>();
}

AudioPlayer::AudioPlayer(std::unique_ptr<AudioOutput> output, Time idleClose)
    : idleClose_(idleClose), output_(std::move(output)) {}

AudioPlayer::~AudioPlayer() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool AudioPlayer::CloseBeforeTheEnd(Time wait) {
    std::unique_lock lock(mutex_);
    ending_ = true;
    pending_.reset();
    wake_.notify_one();
    return !worker_.joinable() ||
           answered_.wait_for(lock, std::chrono::nanoseconds(wait), [this] { return closed_; });
}

void AudioPlayer::UseOutput(std::unique_ptr<AudioOutput> output) {
    const std::lock_guard lock(mutex_);
    if (!worker_.joinable()) {
        output_ = std::move(output);
    }
}

void AudioPlayer::UseIdleClose(Time idleClose) {
    const std::lock_guard lock(mutex_);
    if (!worker_.joinable()) {
        idleClose_ = std::chrono::nanoseconds(idleClose);
    }
}

bool AudioPlayer::Play(const PcmSound& sound, bool loop) {
    Request request;
    request.kind = Request::Kind::Play;
    request.sound = sound;
    request.samples.assign(sound.samples.begin(), sound.samples.end());
    request.loop = loop;
    return Submit(std::move(request)) != 0;
}

bool AudioPlayer::PlayAndWait(const PcmSound& sound, Time length) {
    const Clock::time_point until =
        Clock::now() + std::chrono::nanoseconds(std::max<Time>(length, 0));
    Request request;
    request.kind = Request::Kind::Play;
    request.sound = sound;
    request.samples.assign(sound.samples.begin(), sound.samples.end());
    const std::uint64_t ticket = Submit(std::move(request));
    if (ticket == 0) {
        return false;
    }
    std::unique_lock lock(mutex_);
    // The sound's length from the call, whatever the device takes to open; a sound that will
    // not play ends the wait at once.
    answered_.wait_until(lock, until,
                         [&] { return answeredTicket_ >= ticket && !answeredPlayed_; });
    return !(answeredTicket_ >= ticket && !answeredPlayed_);
}

void AudioPlayer::Stop() {
    Submit(Request{});
}

std::uint64_t AudioPlayer::Submit(Request request) {
    std::uint64_t ticket = 0;
    {
        const std::lock_guard lock(mutex_);
        if (unavailable_ || ending_) {
            return 0;
        }
        ticket = ++lastTicket_;
        request.ticket = ticket;
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { EndingOnOutOfMemory([this] { Run(); }); });
            } catch (const std::system_error& error) {
                // No thread to be had: silence, as without a device.
                Report(Trouble::NoSoundThread, std::string("no thread for the sound (") +
                                                   error.what() + "); the game plays silently");
                unavailable_ = true;
                return 0;
            }
        }
        pending_ = std::move(request);  // an older one not taken yet is replaced anyway
    }
    wake_.notify_one();
    return ticket;
}

void AudioPlayer::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (pending_) {
            Request request = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            const bool played = Handle(request);
            const std::uint64_t ticket = request.ticket;
            request = {};  // the copy is freed here, not under the lock
            lock.lock();
            answeredTicket_ = std::max(answeredTicket_, ticket);
            answeredPlayed_ = played;
            answered_.notify_all();
            continue;
        }
        if (ending_) {
            break;
        }
        if (closeAt_ && Clock::now() >= *closeAt_) {
            lock.unlock();
            CloseDevice();
            lock.lock();
            continue;
        }
        // Asleep until a request; an open device adds one deadline, its idle close.
        if (closeAt_) {
            wake_.wait_until(lock, *closeAt_);
        } else {
            wake_.wait(lock);
        }
    }
    lock.unlock();
    CloseDevice();
    lock.lock();
    closed_ = true;
    lock.unlock();
    answered_.notify_all();
    // SDL keeps data of its own for each thread it was called on (its error text); for a thread
    // it did not start, that goes only when asked.
    SDL_TLSCleanup();
}

bool AudioPlayer::Handle(Request& request) {
    const Clock::time_point now = Clock::now();
    if (request.kind == Request::Kind::Stop) {
        if (!open_) {
            return true;
        }
        Replace({}, false);
        closeAt_ = now + idleClose_;
        return true;
    }
    if (!OpenDevice()) {
        return false;
    }
    request.sound.samples = request.samples;  // the copy, which lives as long as the request
    std::optional<std::vector<std::uint8_t>> pcm = DecodeForDevice(request.sound, spec_);
    request.samples = {};
    if (!pcm) {
        Replace({}, false);
        closeAt_ = now + idleClose_;
        return false;
    }
    const Time length = PlayingTime(pcm->size(), spec_);
    Replace(std::move(*pcm), request.loop);
    if (request.loop) {
        closeAt_.reset();
    } else {
        closeAt_ = Clock::now() + std::chrono::nanoseconds(length) + idleClose_;
    }
    return true;
}

bool AudioPlayer::OpenDevice() {
    if (open_) {
        return true;
    }
    std::string why;
    const std::optional<SDL_AudioSpec> obtained =
        output_->Open(&AudioPlayer::Fill, &playback_, why);
    if (!obtained) {
        // Without a sound system the program runs silently for the rest of the run, and does
        // not pay for probing the drivers again at every cue.
        Report(Trouble::NoSoundDevice, "no sound device (" +
                                           (why.empty() ? std::string("no audio driver") : why) +
                                           "); the game plays silently");
        const std::lock_guard lock(mutex_);
        unavailable_ = true;
        // A request that came in meanwhile will not play either: it is answered with this one,
        // so a blocking sound waiting for it returns at once.
        if (pending_) {
            answeredTicket_ = std::max(answeredTicket_, pending_->ticket);
        }
        pending_.reset();
        return false;
    }
    spec_ = *obtained;
    output_->Lock();
    playback_ = Playback{};
    playback_.silence = obtained->silence;
    output_->Unlock();
    open_ = true;
    return true;
}

void AudioPlayer::CloseDevice() {
    closeAt_.reset();
    if (!open_) {
        return;
    }
    output_->Close();
    open_ = false;
    playback_.pcm = {};
}

void AudioPlayer::Replace(std::vector<std::uint8_t> pcm, bool loop) {
    output_->Lock();
    playback_.pcm.swap(pcm);
    playback_.position = 0;
    playback_.loop = loop;
    output_->Unlock();
}

void SDLCALL AudioPlayer::Fill(void* userdata, Uint8* stream, int length) {
    auto& playback = *static_cast<Playback*>(userdata);
    std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
    while (wanted > 0 && !playback.pcm.empty()) {
        if (playback.position >= playback.pcm.size()) {
            if (!playback.loop) {
                break;
            }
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
