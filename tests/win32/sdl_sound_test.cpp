// The SDL host's sound on SDL's disk audio driver, which writes what the device plays to a file
// in real time: cues end by themselves, loops go on, stop silences, a blocking sound returns
// after its length, and without a device nothing plays and nothing waits. On a stand-in device
// that opens and closes only when the test lets it: none of that holds the program's thread.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/win32/sdl_test_support.h"
#include "win32/winmm/wav_format.h"

namespace {

using namespace sdl_test;
using win32::host::SoundRequest;
using Mode = SoundRequest::Mode;

// The samples of a WAV file as winmm hands them to the host (nothing for a damaged file).
win32::host::PcmSound Pcm(const std::vector<std::uint8_t>& wav) {
    const auto info = win32::winmm::ParseWav(wav);
    return info ? win32::winmm::PcmOf(*info) : win32::host::PcmSound{};
}

SoundRequest Request(Mode mode, const std::vector<std::uint8_t>& wav, Time length) {
    SoundRequest request;
    request.mode = mode;
    request.sound = Pcm(wav);
    request.length = length;
    return request;
}

// The device writes one 4096-frame buffer ahead; allow two, and the resampler's edges.
constexpr std::size_t kSlackFrames = 2 * 4096;

class SdlSoundTest : public testing::Test {
protected:
    void SetUp() override {
        host_ = OpenHost("disk", file_);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        host_.reset();
        std::remove(file_.c_str());
    }
    std::uintmax_t FileSize() {
        std::error_code error;
        const auto size = std::filesystem::file_size(file_, error);
        return error ? 0 : size;
    }
    const std::string file_ = TempPath("audio.raw");
    std::unique_ptr<SdlHost> host_;
};

TEST_F(SdlSoundTest, CuePlaysOnceAndEndsByItself) {
    const auto wav = SquareWave(1600);  // 0.2 s
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Async, wav, LengthOf(1600))));
    host_->Block(800 * kMillisecond);
    const Recording played = ReadRecording(file_);
    const std::size_t start = played.FirstSounding();
    const std::size_t length = played.FramesIn(LengthOf(1600));
    ASSERT_LT(start, played.Frames()) << "nothing was heard";
    EXPECT_GT(played.SoundingFrames(start, start + length), length * 9 / 10);
    // Afterwards: silence, while the device goes on.
    ASSERT_GT(played.Frames(), start + length + played.FramesIn(200 * kMillisecond));
    EXPECT_EQ(played.SoundingFrames(start + length + 200, played.Frames()), 0u);
}

TEST_F(SdlSoundTest, LoopGoesOnPastTheSoundsLength) {
    const auto wav = SquareWave(800);  // 0.1 s
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Loop, wav, LengthOf(800))));
    host_->Block(900 * kMillisecond);
    const Recording played = ReadRecording(file_);
    const std::size_t start = played.FirstSounding();
    ASSERT_LT(start, played.Frames());
    const std::size_t later = start + played.FramesIn(500 * kMillisecond);
    ASSERT_GT(played.Frames(), later + played.FramesIn(100 * kMillisecond));
    EXPECT_GT(played.SoundingFrames(later, played.Frames()), played.FramesIn(90 * kMillisecond));
}

TEST_F(SdlSoundTest, StopSilencesAtOnceAndANewSoundReplacesTheOld) {
    const auto wav = SquareWave(800);
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Loop, wav, LengthOf(800))));
    host_->Block(300 * kMillisecond);
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Stop, {}, 0)));
    const std::size_t stoppedAt = FileSize() / 4 + kSlackFrames;
    host_->Block(700 * kMillisecond);
    Recording played = ReadRecording(file_);
    ASSERT_LT(played.FirstSounding(), stoppedAt);
    ASSERT_GT(played.Frames(), stoppedAt + played.FramesIn(200 * kMillisecond));
    EXPECT_EQ(played.SoundingFrames(stoppedAt, played.Frames()), 0u);

    // A cue replacing a loop: once it ends, the loop is not heard again.
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Loop, wav, LengthOf(800))));
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    const std::size_t cueEnds = FileSize() / 4 + kSlackFrames + played.FramesIn(LengthOf(800));
    host_->Block(800 * kMillisecond);
    played = ReadRecording(file_);
    ASSERT_GT(played.Frames(), cueEnds + played.FramesIn(200 * kMillisecond));
    EXPECT_EQ(played.SoundingFrames(cueEnds, played.Frames()), 0u);
}

TEST_F(SdlSoundTest, BlockingSoundReturnsAfterItsLength) {
    const auto wav = SquareWave(2400);  // 0.3 s
    const Time before = host_->Now();
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Sync, wav, LengthOf(2400))));
    EXPECT_GE(host_->Now() - before, LengthOf(2400));
    host_->Block(200 * kMillisecond);
    const Recording played = ReadRecording(file_);
    EXPECT_GT(played.SoundingFrames(0, played.Frames()), played.FramesIn(LengthOf(2400)) * 9 / 10);
}

TEST_F(SdlSoundTest, UndecodableDataPlaysNothingAndSilencesTheOldSound) {
    const auto good = SquareWave(800);
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Loop, good, LengthOf(800))));
    host_->Block(300 * kMillisecond);
    std::vector<std::uint8_t> damaged = SquareWave(800);
    std::fill(damaged.begin() + 8, damaged.begin() + 16, 'x');  // "WAVEfmt " damaged
    // Handed over at once; the worker finds out and silences what played.
    EXPECT_TRUE(host_->PlaySound(Request(Mode::Async, damaged, LengthOf(800))));
    const std::size_t replacedAt = FileSize() / 4 + kSlackFrames;
    // A blocking request learns it and returns before the sound's length.
    const std::vector<std::uint8_t> tiny = {'R', 'I', 'F', 'F'};
    const Time before = host_->Now();
    EXPECT_FALSE(host_->PlaySound(Request(Mode::Sync, tiny, 20 * LengthOf(800))));
    EXPECT_LT(host_->Now() - before, 10 * LengthOf(800));
    host_->Block(600 * kMillisecond);
    const Recording played = ReadRecording(file_);
    ASSERT_LT(played.FirstSounding(), replacedAt);
    ASSERT_GT(played.Frames(), replacedAt + played.FramesIn(200 * kMillisecond));
    EXPECT_EQ(played.SoundingFrames(replacedAt, played.Frames()), 0u);
}

TEST_F(SdlSoundTest, DeviceClosesWhenNothingHasPlayedForAWhile) {
    // The program's idle time (kAudioIdleClose) shortened, so the test does not wait it out.
    constexpr Time kIdleClose = 300 * kMillisecond;
    host_->UseAudioIdleClose(kIdleClose);
    host_->CreateSurface({});
    const auto wav = SquareWave(800);
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    // The program only waits for input; closing the idle device is the host's own business.
    const Time deadline = host_->Now() + LengthOf(800) + kIdleClose + 300 * kMillisecond;
    while (host_->WaitForInput(deadline).has_value()) {
    }
    const std::uintmax_t closedSize = FileSize();
    EXPECT_GT(closedSize, 0u);
    host_->Block(400 * kMillisecond);
    EXPECT_EQ(FileSize(), closedSize) << "the device still runs";

    // The next sound opens it again (the disk driver starts a new file).
    std::remove(file_.c_str());
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    host_->Block(300 * kMillisecond);
    const Recording played = ReadRecording(file_);
    EXPECT_LT(played.FirstSounding(), played.Frames());
}

// No such driver; and ALSA where there is no sound card, whose library would otherwise print a
// dozen lines of its own.
class SdlSoundWithoutDevice : public testing::TestWithParam<const char*> {};

TEST_P(SdlSoundWithoutDevice, NothingPlaysNothingWaitsAndOneLineSaysSo) {
    const std::unique_ptr<SdlHost> host = OpenHost(GetParam());
    ASSERT_NE(host, nullptr);
    testing::internal::CaptureStderr();
    const auto wav = SquareWave(16000);  // 2 s
    // The first request finds out (on the worker) that there is no device.
    host->PlaySound(Request(Mode::Async, wav, LengthOf(16000)));
    const Time before = host->Now();
    const bool played = host->PlaySound(Request(Mode::Sync, wav, LengthOf(16000)));
    if (played && std::string(GetParam()) == "alsa") {
        testing::internal::GetCapturedStderr();
        GTEST_SKIP() << "this machine has an ALSA sound device";
    }
    EXPECT_FALSE(played);
    EXPECT_LT(host->Now() - before, LengthOf(16000) / 2);
    EXPECT_FALSE(host->PlaySound(Request(Mode::Async, wav, LengthOf(16000))));
    EXPECT_FALSE(host->PlaySound(Request(Mode::Loop, wav, LengthOf(16000))));
    EXPECT_FALSE(host->PlaySound(Request(Mode::Sync, wav, LengthOf(16000))));
    EXPECT_TRUE(host->PlaySound(Request(Mode::Stop, {}, 0)));  // stopping nothing is fine
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    EXPECT_NE(said.find("plays silently"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlSoundWithoutDevice, testing::Values("no-such-driver", "alsa"));

// A RIFF WAVE file of a square wave (10 frames high, 10 low) in the given PCM format.
std::vector<std::uint8_t> Wave(int bits, int channels, int rate, std::uint32_t frames) {
    std::vector<std::uint8_t> file;
    const auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(bits / 8 * channels);
    const std::uint32_t data = frames * frameBytes;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    put(36 + data, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * frameBytes, 4);
    put(frameBytes, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const bool high = (f / 10) % 2 != 0;
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                put(high ? 228 : 28, 1);
            } else {
                put(static_cast<std::uint16_t>(high ? 20000 : -20000), 2);
            }
        }
    }
    return file;
}

// The conversion to the device's format keeps the sound's exact length and all of its sound, for
// the program's kinds of sound file; the same format passes through unchanged.
TEST(SdlSoundConversion, KeepsTheSoundsLengthForEveryFormat) {
    struct Case {
        int bits, channels, rate;
    };
    const Case cases[] = {{8, 1, 8000},   {8, 2, 8000},   {16, 1, 11025},
                          {16, 1, 44100}, {16, 2, 44100}, {16, 2, 48000}};
    SDL_AudioSpec device{};
    device.freq = 44100;
    device.format = AUDIO_S16SYS;
    device.channels = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits, " << c.channels << " channels, " << c.rate << " Hz");
        const std::uint32_t frames = static_cast<std::uint32_t>(c.rate) * 3 / 2;  // 1.5 s
        const auto wav = Wave(c.bits, c.channels, c.rate, frames);
        const auto pcm = win32::host::sdl::DecodeForDevice(Pcm(wav), device);
        ASSERT_TRUE(pcm.has_value());
        const std::size_t expected = std::size_t{frames} * 44100 / c.rate;
        ASSERT_EQ(pcm->size(), expected * 4);
        std::vector<std::int16_t> samples(pcm->size() / 2);
        std::memcpy(samples.data(), pcm->data(), pcm->size());
        const auto sounding =
            std::count_if(samples.begin(), samples.end(), [](std::int16_t v) { return v != 0; });
        EXPECT_GT(sounding, static_cast<long>(samples.size() * 95 / 100));
        // The last tenth of a second is there too, not held back by the resampler.
        const auto tail = std::count_if(samples.end() - 4410 * 2, samples.end(),
                                        [](std::int16_t v) { return v > 5000 || v < -5000; });
        EXPECT_GT(tail, 4410);
        if (c.bits == 16 && c.channels == 2 && c.rate == 44100) {
            EXPECT_TRUE(std::equal(pcm->begin(), pcm->end(), wav.begin() + 44));
        }
    }
    const std::vector<std::uint8_t> truncated = {'R', 'I', 'F', 'F', 4,   0,
                                                 0,   0,   'W', 'A', 'V', 'E'};
    EXPECT_FALSE(win32::host::sdl::DecodeForDevice(Pcm(truncated), device).has_value());
    EXPECT_FALSE(win32::host::sdl::DecodeForDevice(Pcm({}), device).has_value());
}

// A device whose open and close take as long as the test wants: until it lets them through.
struct HeldDevice {
    std::mutex mutex;
    std::condition_variable changed;
    bool openMayEnd = false;
    bool closeMayEnd = false;
    bool inOpen = false;
    bool inClose = false;
    bool openFails = false;  // the held open ends without a device
    int opens = 0;
    int closes = 0;
    Uint32 watchedWindow = 0;
    bool windowGoneAtClose = false;
    SDL_AudioCallback fill = nullptr;
    void* userdata = nullptr;
    std::mutex fillLock;  // the device's lock around `fill`

    template <typename Condition>
    void Await(Condition condition) {
        std::unique_lock lock(mutex);
        changed.wait(lock, condition);
    }
    void Let(bool& flag) {
        {
            const std::lock_guard lock(mutex);
            flag = true;
        }
        changed.notify_all();
    }
    // What the device would play next: the number of sounding samples among `count`.
    int Pull(int count) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
        {
            const std::lock_guard lock(mutex);
            if (opens == 0) {
                return 0;  // not open yet
            }
        }
        const std::lock_guard lock(fillLock);
        fill(userdata, reinterpret_cast<Uint8*>(samples.data()), count * 2);
        return static_cast<int>(
            std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
    }
    // Pulls 0.1 s at a time (as the device would, every 5 ms here) until `times` pulls in a
    // row are all sound or all silence; false if that never happens within 10 s.
    bool Sounds(SdlHost& host, bool sounding, int times) {
        int run = 0;
        for (int tries = 0; tries < 2000 && run < times; ++tries) {
            const int heard = Pull(800);
            run = (sounding ? heard == 800 : heard == 0) ? run + 1 : 0;
            if (run < times) {
                host.Block(5 * kMillisecond);
            }
        }
        return run == times;
    }
};

class HeldOutput final : public win32::host::sdl::AudioOutput {
public:
    explicit HeldOutput(std::shared_ptr<HeldDevice> device) : device_(std::move(device)) {}
    std::optional<SDL_AudioSpec> Open(SDL_AudioCallback fill, void* userdata,
                                      std::string&) override {
        HeldDevice& d = *device_;
        std::unique_lock lock(d.mutex);
        d.inOpen = true;
        d.changed.notify_all();
        d.changed.wait(lock, [&] { return d.openMayEnd; });
        d.inOpen = false;
        if (d.openFails) {
            d.changed.notify_all();
            return std::nullopt;
        }
        ++d.opens;
        d.changed.notify_all();
        d.fill = fill;
        d.userdata = userdata;
        SDL_AudioSpec format{};
        format.freq = 8000;
        format.format = AUDIO_S16SYS;
        format.channels = 1;
        format.samples = 512;
        return format;
    }
    void Lock() override { device_->fillLock.lock(); }
    void Unlock() override { device_->fillLock.unlock(); }
    void Close() override {
        HeldDevice& d = *device_;
        std::unique_lock lock(d.mutex);
        d.inClose = true;
        d.windowGoneAtClose = SDL_GetWindowFromID(d.watchedWindow) == nullptr;
        d.changed.notify_all();
        d.changed.wait(lock, [&] { return d.closeMayEnd; });
        d.inClose = false;
        ++d.closes;
        d.changed.notify_all();
    }

private:
    std::shared_ptr<HeldDevice> device_;
};

// The program's thread only hands requests over: while the device is still opening or closing,
// sounds are requested, input is waited for and deadlines come as if there were no sound.
TEST(SdlSoundOnASlowDevice, OpeningAndClosingNeverHoldTheProgramUp) {
    const std::unique_ptr<SdlHost> host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    const auto device = std::make_shared<HeldDevice>();
    host->UseAudioOutput(std::make_unique<HeldOutput>(device));
    host->UseAudioIdleClose(200 * kMillisecond);  // the close below comes sooner
    host->CreateSurface({});
    const auto wav = SquareWave(800);  // 0.1 s

    ASSERT_TRUE(host->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    device->Await([&] { return device->inOpen; });
    // The open is held: the loop still reaches its deadline, and more requests go in.
    EXPECT_FALSE(host->WaitForInput(host->Now() + 20 * kMillisecond).has_value());
    EXPECT_TRUE(host->PlaySound(Request(Mode::Stop, {}, 0)));
    EXPECT_TRUE(host->PlaySound(Request(Mode::Loop, wav, LengthOf(800))));
    const Time before = host->Now();
    EXPECT_TRUE(host->PlaySound(Request(Mode::Sync, wav, LengthOf(800))));
    EXPECT_GE(host->Now() - before, LengthOf(800)) << "a blocking sound lasts its length";
    EXPECT_TRUE(host->PlaySound(Request(Mode::Loop, wav, LengthOf(800))));

    // Once open, the last request is what plays: the loop, still sounding after many lengths.
    device->Let(device->openMayEnd);
    EXPECT_TRUE(device->Sounds(*host, true, 12)) << "the loop did not take over";
    EXPECT_EQ(device->opens, 1);

    // Stopped, the device closes after the idle delay, on the worker; that close is held.
    EXPECT_TRUE(host->PlaySound(Request(Mode::Stop, {}, 0)));
    EXPECT_TRUE(device->Sounds(*host, false, 3)) << "the stop did not silence it";
    device->Await([&] { return device->inClose; });
    EXPECT_FALSE(host->WaitForInput(host->Now() + 20 * kMillisecond).has_value());
    EXPECT_TRUE(host->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    device->Let(device->closeMayEnd);
    // The request made during the close opens the device again.
    device->Await([&] { return device->opens == 2; });
    EXPECT_EQ(device->closes, 1);
}

// A blocking sound asked for while the first open is still under way, an open that then finds
// no device: nothing plays, so it does not wait out the sound's length.
TEST(SdlSoundOnASlowDevice, ABlockingSoundDuringAFailingOpenReturnsAtOnce) {
    const std::unique_ptr<SdlHost> host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    const auto device = std::make_shared<HeldDevice>();
    device->openFails = true;
    host->UseAudioOutput(std::make_unique<HeldOutput>(device));
    testing::internal::CaptureStderr();
    const auto wav = SquareWave(32000);  // 4 s
    ASSERT_TRUE(host->PlaySound(Request(Mode::Async, wav, LengthOf(32000))));
    device->Await([&] { return device->inOpen; });
    std::thread failLater([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        device->Let(device->openMayEnd);
    });
    const Time before = host->Now();
    const bool played = host->PlaySound(Request(Mode::Sync, wav, LengthOf(32000)));
    const Time waited = host->Now() - before;
    failLater.join();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(played);
    EXPECT_LT(waited, LengthOf(32000) / 2);
    EXPECT_FALSE(host->PlaySound(Request(Mode::Sync, wav, LengthOf(32000))));
}

// At the end a sound has just played and the device is open: the window goes first, and the
// device is closed after it, not before.
TEST(SdlSoundOnASlowDevice, TheWindowsGoBeforeTheDeviceIsClosed) {
    std::unique_ptr<SdlHost> host = OpenHost("dummy");
    ASSERT_NE(host, nullptr);
    const auto device = std::make_shared<HeldDevice>();
    device->openMayEnd = true;
    device->closeMayEnd = true;
    host->UseAudioOutput(std::make_unique<HeldOutput>(device));
    device->watchedWindow = static_cast<Uint32>(host->CreateSurface({}));
    ASSERT_NE(SDL_GetWindowFromID(device->watchedWindow), nullptr);
    ASSERT_TRUE(host->PlaySound(Request(Mode::Loop, SquareWave(800), LengthOf(800))));
    device->Await([&] { return device->opens == 1; });
    host.reset();
    EXPECT_EQ(device->closes, 1);
    EXPECT_TRUE(device->windowGoneAtClose);
}

}  // namespace
