// PlaySoundA on the headless host: the program's six sounds, one sound at a time, the
// synchronous form, and the silent paths (no device, no such sound).
#include <gtest/gtest.h>

#include <vector>

#include "res/resource.h"
#include "win32/headless/headless_host.h"
#include "win32/win32.h"
#include "win32/winmm/wav_format.h"

namespace {

using win32::host::HeadlessOptions;
using win32::host::InstallHeadless;
using win32::host::kMillisecond;
using Mode = win32::host::SoundRequest::Mode;

// SND_RESOURCE makes the first argument a resource id looked up in the given module, and SND_ASYNC
// makes the call return while the sound plays on.
constexpr DWORD kCue = SND_RESOURCE | SND_ASYNC;
// Looping needs SND_ASYNC beside SND_LOOP: the same request without it is refused, as the table of
// unplayable requests further down checks.
constexpr DWORD kLoop = SND_RESOURCE | SND_ASYNC | SND_LOOP;
constexpr DWORD kBlocking = SND_RESOURCE;

// frames / rate in nanoseconds
constexpr win32::host::Time LengthOf(std::int64_t frames, std::int64_t rate) {
    // Multiplying first keeps the fraction of a second: 3106 frames at 8000 Hz give 388,250,000
    // ns, while dividing first would give 0. The result is truncated to whole nanoseconds.
    return frames * 1'000'000'000 / rate;
}

LPCSTR Sound(int id) {
    // The id travels in the pointer value itself, so the result must never be read as a string.
    return MAKEINTRESOURCEA(id);
}
HMODULE Module() {
    // A null name yields the running executable, so the sounds have to be linked into the test
    // binary for the lookups to succeed.
    return GetModuleHandleA(nullptr);
}

TEST(PlaySound, TheSixSoundsAreInTheProgramWithTheirFormats) {
    struct Expected {
        int id;
        unsigned channels;
        std::uint32_t rate;
        unsigned bits;
        std::uint32_t frames;
    };
    // A frame is one sample for every channel, so the stereo entry lasts 22962 / 8000 s, the same
    // as a mono sound with that many frames.
    const std::vector<Expected> sounds = {
        {IDW_MENU_MUSIC, 1, 8000, 8, 68000}, {IDW_EAT, 1, 8000, 8, 3106},
        {IDW_READY, 1, 44100, 16, 17746},    {IDW_GO, 1, 44100, 16, 24645},
        {IDW_LEVEL_UP, 1, 11025, 16, 16992}, {IDW_GAME_OVER, 2, 8000, 8, 22962},
    };
    auto& host = InstallHeadless();
    // One host serves all the rounds, so its log grows with each sound and the checks look at the
    // last entry.
    for (const Expected& e : sounds) {
        SCOPED_TRACE(e.id);
        HRSRC resource = FindResourceA(Module(), Sound(e.id), "WAVE");
        ASSERT_NE(resource, nullptr);
        const auto* data =
            static_cast<const std::uint8_t*>(LockResource(LoadResource(Module(), resource)));
        ASSERT_NE(data, nullptr);
        const auto wav = win32::winmm::ParseWav({data, SizeofResource(Module(), resource)});
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->channels, e.channels);
        EXPECT_EQ(wav->sampleRate, e.rate);
        EXPECT_EQ(wav->bitsPerSample, e.bits);
        EXPECT_EQ(wav->frames, e.frames);

        EXPECT_EQ(PlaySoundA(Sound(e.id), Module(), kCue), TRUE);
        ASSERT_FALSE(host.SoundLog().empty());
        EXPECT_EQ(host.SoundLog().back().resourceId, e.id);
        EXPECT_EQ(host.SoundLog().back().length, LengthOf(e.frames, e.rate));
    }
}

TEST(PlaySound, EachCallReplacesTheSoundAndTheStopFormStopsIt) {
    auto& host = InstallHeadless();
    EXPECT_EQ(PlaySoundA(Sound(IDW_MENU_MUSIC), Module(), kLoop), TRUE);
    // A null sound is the stop form. It succeeds and is logged too, with resource id 0, which is
    // why five calls leave five entries.
    EXPECT_EQ(PlaySoundA(nullptr, nullptr, SND_FILENAME), TRUE);
    EXPECT_EQ(PlaySoundA(Sound(IDW_READY), Module(), kCue), TRUE);
    EXPECT_EQ(PlaySoundA(Sound(IDW_EAT), Module(), kCue), TRUE);
    EXPECT_EQ(PlaySoundA(Sound(IDW_LEVEL_UP), Module(), kCue), TRUE);

    const auto& log = host.SoundLog();
    // The loop below indexes `expected` by log position, so a longer log must end the test here
    // before it reads past the table.
    ASSERT_EQ(log.size(), 5u);
    // The flags are expected just as they were passed: the loop's 0x4000D is SND_RESOURCE
    // (0x40004) plus SND_ASYNC (1) and SND_LOOP (8).
    const struct {
        int id;
        Mode mode;
        DWORD flags;
    } expected[] = {
        {IDW_MENU_MUSIC, Mode::Loop, 0x4000D}, {0, Mode::Stop, 0x20000},
        {IDW_READY, Mode::Async, 0x40005},     {IDW_EAT, Mode::Async, 0x40005},
        {IDW_LEVEL_UP, Mode::Async, 0x40005},
    };
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].resourceId, expected[i].id);
        EXPECT_EQ(log[i].mode, expected[i].mode);
        EXPECT_EQ(log[i].flags, expected[i].flags);
        EXPECT_EQ(log[i].at, log[0].at);  // asynchronous calls take no time
    }
    // For a loop the logged length is that of a single pass: 68000 / 8000 = 8.5 s.
    EXPECT_EQ(log[0].length, LengthOf(68000, 8000));
}

TEST(PlaySound, TheBlockingFormReturnsWhenTheSoundHasEnded) {
    auto& host = InstallHeadless();
    const auto before = host.VirtualNow();
    EXPECT_EQ(PlaySoundA(Sound(IDW_GAME_OVER), Module(), kBlocking), TRUE);
    EXPECT_EQ(host.VirtualNow() - before, LengthOf(22962, 8000));
    // 22962 / 8000 s is 2870.25 ms, and the integer division drops the quarter.
    EXPECT_EQ((host.VirtualNow() - before) / kMillisecond, 2870);
    ASSERT_EQ(host.SoundLog().size(), 1u);
    EXPECT_EQ(host.SoundLog()[0].mode, Mode::Sync);
    EXPECT_EQ(host.SoundLog()[0].flags, 0x40004u);
}

TEST(PlaySound, WithoutAnAudioDeviceEverythingFailsAtOnce) {
    auto& host = InstallHeadless(HeadlessOptions{.audioAvailable = false});
    const auto before = host.VirtualNow();
    EXPECT_EQ(PlaySoundA(Sound(IDW_MENU_MUSIC), Module(), kLoop), FALSE);
    EXPECT_EQ(PlaySoundA(Sound(IDW_EAT), Module(), kCue), FALSE);
    EXPECT_EQ(PlaySoundA(Sound(IDW_GAME_OVER), Module(), kBlocking), FALSE);
    // Even the blocking call leaves the virtual clock alone when it fails; had it waited for the
    // sound, about 2870 ms would have passed.
    EXPECT_EQ(host.VirtualNow(), before);
}

TEST(PlaySound, RequestsThatCannotBePlayedReturnFalseAndReachNoHost) {
    auto& host = InstallHeadless();
    // Each row fails for its own reason: a missing id or name, a resource that is not of type
    // "WAVE", a source other than a resource or memory, or a loop without SND_ASYNC, which would
    // block forever.
    const struct {
        const char* name;
        LPCSTR sound;
        HMODULE module;
        DWORD flags;
    } cases[] = {
        {"unknown id", Sound(999), Module(), kCue},
        {"unknown name", "NO_SUCH_SOUND", Module(), kCue},
        {"the icon is no sound", Sound(IDI_APP), Module(), kCue},
        {"a file name", "eat.wav", nullptr, SND_FILENAME | SND_ASYNC},
        {"an alias", "SystemAsterisk", nullptr, SND_ASYNC},
        {"a loop that would never return", Sound(IDW_EAT), Module(), SND_RESOURCE | SND_LOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaySoundA(c.sound, c.module, c.flags), FALSE);
    }
    // Checked once after all the rows, since a single request that got through would leave an
    // entry.
    EXPECT_TRUE(host.SoundLog().empty());
}

TEST(PlaySound, NoStopLeavesAPlayingSoundAlone) {
    auto& host = InstallHeadless();
    ASSERT_EQ(PlaySoundA(Sound(IDW_MENU_MUSIC), Module(), kLoop), TRUE);
    EXPECT_EQ(PlaySoundA(Sound(IDW_EAT), Module(), kCue | SND_NOSTOP), FALSE);
    // The refused call adds no entry; the one present is the loop, which does not end by itself
    // and so still counts as playing.
    ASSERT_EQ(host.SoundLog().size(), 1u);
    // After the stop nothing is playing, so the same SND_NOSTOP request that failed above now
    // succeeds.
    PlaySoundA(nullptr, nullptr, SND_FILENAME);
    EXPECT_EQ(PlaySoundA(Sound(IDW_EAT), Module(), kCue | SND_NOSTOP), TRUE);
    EXPECT_EQ(host.SoundLog().back().resourceId, IDW_EAT);
}

// The loop belonged to the host that was removed: a new host (which may well sit at the old
// one's address) plays nothing, so SND_NOSTOP has nothing to leave alone.
TEST(PlaySound, ANewHostHearsNoSoundOfTheOldOne) {
    InstallHeadless();
    ASSERT_EQ(PlaySoundA(Sound(IDW_MENU_MUSIC), Module(), kLoop), TRUE);
    win32::host::Uninstall();
    auto& host = InstallHeadless();
    EXPECT_EQ(PlaySoundA(Sound(IDW_EAT), Module(), kCue | SND_NOSTOP), TRUE);
    ASSERT_EQ(host.SoundLog().size(), 1u);
    EXPECT_EQ(host.SoundLog()[0].resourceId, IDW_EAT);
}

TEST(PlaySound, AWavImageInMemoryPlays) {
    auto& host = InstallHeadless();
    HRSRC resource = FindResourceA(Module(), Sound(IDW_EAT), "WAVE");
    ASSERT_NE(resource, nullptr);
    const auto* data = static_cast<const char*>(LockResource(LoadResource(Module(), resource)));
    // The copy is ordinary memory outside the resource section. With SND_ASYNC it must stay alive
    // while the sound plays, so it is a local that lasts until the test ends.
    const std::vector<char> image(data, data + SizeofResource(Module(), resource));
    EXPECT_EQ(PlaySoundA(image.data(), nullptr, SND_MEMORY | SND_ASYNC), TRUE);
    ASSERT_EQ(host.SoundLog().size(), 1u);
    // A sound from memory has no resource id and logs 0, as the stop form does; the length below
    // shows that the image was really parsed.
    EXPECT_EQ(host.SoundLog()[0].resourceId, 0);
    EXPECT_EQ(host.SoundLog()[0].length, LengthOf(3106, 8000));
}

// The blocking form stops the thread for the whole sound, so what was drawn before it must
// be on the screen during it, not only after it.
TEST(PlaySound, TheBlockingFormShowsWhatWasDrawnFirst) {
    auto& host = InstallHeadless();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = Module();
    // The black background makes the white square drawn below distinguishable from a window that
    // was merely erased.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "SoundTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "SoundTest", "t", WS_CAPTION | WS_SYSMENU, 0, 0, 200, 150,
                                  nullptr, nullptr, Module(), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    HDC dc = GetDC(window);
    const RECT all{0, 0, 50, 50};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);

    ASSERT_EQ(host.Surfaces().size(), 1u);
    const auto surface = host.Surfaces()[0];
    const auto start = host.VirtualNow();
    EXPECT_EQ(PlaySoundA(Sound(IDW_GAME_OVER), Module(), kBlocking), TRUE);
    // The test runs no message loop between the drawing and this read, so the pixels must have
    // been presented without one.
    const win32::Surface* shown = host.PresentedPixels(surface);
    ASSERT_NE(shown, nullptr);
    // The point (10, 10) lies inside the white 50 by 50 square.
    EXPECT_EQ(shown->At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(host.VirtualNow() - start, LengthOf(22962, 8000));
    DestroyWindow(window);
}

}  // namespace
