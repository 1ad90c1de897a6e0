// The SDL host's sound on SDL's disk audio driver, which writes what the device plays to a file
// in real time: cues end by themselves, loops go on, stop silences, a blocking sound returns
// after its length, and without a device nothing plays and nothing waits.
#include <cstdio>
#include <filesystem>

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

TEST_F(SdlSoundTest, UndecodableDataIsRefused) {
    std::vector<std::uint8_t> wav = SquareWave(800);
    std::fill(wav.begin() + 8, wav.begin() + 16, 'x');  // "WAVEfmt " damaged
    EXPECT_FALSE(host_->PlaySound(Request(Mode::Async, wav, LengthOf(800))));
    const std::vector<std::uint8_t> tiny = {'R', 'I', 'F', 'F'};
    EXPECT_FALSE(host_->PlaySound(Request(Mode::Loop, tiny, LengthOf(800))));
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

TEST(SdlSoundWithoutDevice, NothingPlaysAndNothingWaits) {
    const std::unique_ptr<SdlHost> host = OpenHost("no-such-driver");
    ASSERT_NE(host, nullptr);
    const auto wav = SquareWave(16000);  // 2 s
    EXPECT_FALSE(host->PlaySound(Request(Mode::Async, wav, LengthOf(16000))));
    EXPECT_FALSE(host->PlaySound(Request(Mode::Loop, wav, LengthOf(16000))));
    const Time before = host->Now();
    EXPECT_FALSE(host->PlaySound(Request(Mode::Sync, wav, LengthOf(16000))));
    EXPECT_LT(host->Now() - before, LengthOf(16000) / 2);
    EXPECT_TRUE(host->PlaySound(Request(Mode::Stop, {}, 0)));  // stopping nothing is fine
}

}  // namespace
