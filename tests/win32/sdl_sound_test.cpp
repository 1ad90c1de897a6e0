// The SDL host's sound on SDL's disk audio driver, which writes what the device plays to a file
// in real time: cues end by themselves, loops go on, stop silences, a blocking sound returns
// after its length, and without a device nothing plays and nothing waits. On a stand-in device
// that opens and closes only when the test lets it: none of that holds the program's thread.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>

#include "tests/win32/sdl_test_support.h"

namespace {

using namespace sdl_test;
using win32::host::SoundRequest;
using Mode = SoundRequest::Mode;

SoundRequest Request(Mode mode, const std::vector<std::uint8_t>& wav, Time length) {
    SoundRequest request;
    request.mode = mode;
    request.wav = wav;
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
    host_->CreateSurface({});
    const auto wav = SquareWave(800);
    ASSERT_TRUE(host_->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    // The program only waits for input; closing the idle device is the host's own business.
    const Time deadline = host_->Now() + LengthOf(800) + win32::host::sdl::kAudioIdleClose +
                          300 * kMillisecond;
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

TEST(SdlSoundWithoutDevice, NothingPlaysNothingWaitsAndOneLineSaysSo) {
    const std::unique_ptr<SdlHost> host = OpenHost("no-such-driver");
    ASSERT_NE(host, nullptr);
    testing::internal::CaptureStderr();
    const auto wav = SquareWave(16000);  // 2 s
    // The first request finds out (on the worker) that there is no device.
    host->PlaySound(Request(Mode::Async, wav, LengthOf(16000)));
    const Time before = host->Now();
    EXPECT_FALSE(host->PlaySound(Request(Mode::Sync, wav, LengthOf(16000))));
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

// A device whose open and close take as long as the test wants: until it lets them through.
struct HeldDevice {
    std::mutex mutex;
    std::condition_variable changed;
    bool openMayEnd = false;
    bool closeMayEnd = false;
    bool inOpen = false;
    bool inClose = false;
    int opens = 0;
    int closes = 0;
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
            if (opens == 0) return 0;  // not open yet
        }
        const std::lock_guard lock(fillLock);
        fill(userdata, reinterpret_cast<Uint8*>(samples.data()), count * 2);
        return static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                              [](std::int16_t s) { return s != 0; }));
    }
    // Pulls 0.1 s at a time (as the device would, every 5 ms here) until `times` pulls in a
    // row are all sound or all silence; false if that never happens within 10 s.
    bool Sounds(SdlHost& host, bool sounding, int times) {
        int run = 0;
        for (int tries = 0; tries < 2000 && run < times; ++tries) {
            const int heard = Pull(800);
            run = (sounding ? heard == 800 : heard == 0) ? run + 1 : 0;
            if (run < times) host.Block(5 * kMillisecond);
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
        ++d.opens;
        d.changed.notify_all();
        d.fill = fill;
        d.userdata = userdata;
        SDL_AudioSpec spec{};
        spec.freq = 8000;
        spec.format = AUDIO_S16SYS;
        spec.channels = 1;
        spec.samples = 512;
        return spec;
    }
    void Lock() override { device_->fillLock.lock(); }
    void Unlock() override { device_->fillLock.unlock(); }
    void Close() override {
        HeldDevice& d = *device_;
        std::unique_lock lock(d.mutex);
        d.inClose = true;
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

}  // namespace
