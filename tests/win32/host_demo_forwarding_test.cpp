// The demo hosts over another host: every call of the seam reaches the host underneath through
// each of them, apart from what a replay answers from the demo itself; a window's every icon
// image gets there too.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "win32/demo/recording_host.h"
#include "win32/demo/replaying_host.h"

namespace win32::host::demo {
namespace {

// Notes each call it gets, by name, with what it was given where that matters.
class LoggingHost final : public Host {
public:
    // One entry goes in for each call, so a repeated call adds a copy. The tests ask only whether
    // a name is present, which makes the several readings of Now harmless.
    std::multiset<std::string> calls;
    std::size_t iconImages = 0;  // how many images SetSurfaceIcons got
    SurfaceId lastSurface = 0;   // the id the last surface call named

    // The clock moves only when it is read: the first call returns 1 ms, the second 2 ms, so no
    // two readings are equal.
    Time Now() override { return Note("Now"), now_ += kMillisecond; }
    std::int64_t WallClockSeconds() override { return Note("WallClockSeconds"), 1'766'000'000; }
    // The deadline is ignored and a key press comes back at once, so a wait on this host never
    // times out.
    std::optional<InputEvent> WaitForInput(std::optional<Time>) override {
        Note("WaitForInput");
        InputEvent event;
        event.kind = InputEvent::Kind::KeyDown;
        event.virtualKey = VK_LEFT;
        return event;
    }
    void Block(Time) override { Note("Block"); }
    SIZE ScreenSize() override { return Note("ScreenSize"), SIZE{1024, 768}; }
    POINT CursorPosition() override { return Note("CursorPosition"), POINT{3, 4}; }
    bool ScreenLimitsWindows() override { return Note("ScreenLimitsWindows"), false; }
    // The id is fixed and differs from the 0 that lastSurface starts with, so a surface call that
    // got through can be told from none. This call names no surface yet and uses Note, leaving
    // lastSurface alone.
    SurfaceId CreateSurface(const SurfaceSpec&) override { return Note("CreateSurface"), 5; }
    void DestroySurface(SurfaceId id) override { NoteOn("DestroySurface", id); }
    void ShowSurface(SurfaceId id, bool) override { NoteOn("ShowSurface", id); }
    void MoveSurface(SurfaceId id, int, int) override { NoteOn("MoveSurface", id); }
    void SetSurfaceTitle(SurfaceId id, const std::string&) override {
        NoteOn("SetSurfaceTitle", id);
    }
    void SetSurfaceIcon(SurfaceId id, int, int, std::span<const std::uint32_t>) override {
        NoteOn("SetSurfaceIcon", id);
    }
    void SetSurfaceIcons(SurfaceId id, std::span<const IconPicture> images) override {
        NoteOn("SetSurfaceIcons", id);
        // Only the count is kept, since the span's pictures belong to the caller.
        iconImages = images.size();
    }
    void RaiseSurface(SurfaceId id) override { NoteOn("RaiseSurface", id); }
    void SetSurfaceButtons(SurfaceId id, const RECT*, std::size_t) override {
        NoteOn("SetSurfaceButtons", id);
    }
    void Present(SurfaceId id, const Surface&, const RECT&) override { NoteOn("Present", id); }
    void PresentParts(SurfaceId id, const Surface&, std::span<const RECT>) override {
        NoteOn("PresentParts", id);
    }
    bool PlaySound(const SoundRequest&) override { return Note("PlaySound"), true; }
    bool OpenUrl(const std::string&) override { return Note("OpenUrl"), true; }

private:
    void Note(const char* name) { calls.insert(name); }
    void NoteOn(const char* name, SurfaceId id) {
        Note(name);
        lastSurface = id;
    }
    Time now_ = 0;
};

// Every call of the seam, each once, as the layer makes them; returns the surface it made.
SurfaceId CallEveryOne(Host& host) {
    // The replay test runs this same sequence twice, once to record and once to replay, so the
    // replay is asked the same things in the order they were recorded.
    host.Now();
    host.WallClockSeconds();
    // The argument reads the clock first, so Now is called a second time before the wait. Straight
    // on a LoggingHost that reading is 2 ms and the deadline 12 ms.
    host.WaitForInput(host.Now() + 10 * kMillisecond);
    host.Block(5 * kMillisecond);
    host.ScreenSize();
    host.CursorPosition();
    host.ScreenLimitsWindows();
    SurfaceSpec setup;
    setup.titleUtf8 = "window";
    setup.clientWidth = 4;
    setup.clientHeight = 3;
    const SurfaceId id = host.CreateSurface(setup);
    host.ShowSurface(id, true);
    host.MoveSurface(id, 10, 20);
    host.SetSurfaceTitle(id, "a caption");
    // The pixel needs a name of its own because the span in the next call points at it.
    const std::uint32_t pixel = 0xFF00FF00u;
    host.SetSurfaceIcon(id, 1, 1, {&pixel, 1});
    // Each picture holds width times height pixels: 16 * 16 = 256, 32 * 32 = 1024, 48 * 48 = 2304.
    // Both tests expect the host underneath to get exactly these three, so a picture added here
    // changes their expected count.
    const std::vector<IconPicture> icons = {{16, 16, std::vector<std::uint32_t>(256)},
                                            {32, 32, std::vector<std::uint32_t>(1024)},
                                            {48, 48, std::vector<std::uint32_t>(2304)}};
    host.SetSurfaceIcons(id, icons);
    host.RaiseSurface(id);
    // The edges are left, top, right and bottom, so this is 2 wide and 1 high, inside the 4 by 3
    // client area.
    const RECT button = {1, 1, 3, 2};
    host.SetSurfaceButtons(id, &button, 1);
    // The picture has the size the surface was made with, and the rectangle below covers all of
    // it.
    const Surface pixels(4, 3, 0x123456);
    const RECT all = {0, 0, 4, 3};
    host.Present(id, pixels, all);
    host.Now();
    host.PresentParts(id, pixels, {&all, 1});
    SoundRequest sound;
    sound.mode = SoundRequest::Mode::Async;
    host.PlaySound(sound);
    host.OpenUrl("https://example.org/");
    // This stays last because the calls above need the surface. It is also the call that leaves
    // its id in LoggingHost::lastSurface.
    host.DestroySurface(id);
    return id;
}

// The names must be spelled as LoggingHost notes them. Both tests copy this list and add the calls
// that name no surface.
const std::vector<std::string> kSurfaceCalls = {
    "CreateSurface",  "ShowSurface",     "MoveSurface",   "SetSurfaceTitle",
    "SetSurfaceIcon", "SetSurfaceIcons", "RaiseSurface",  "SetSurfaceButtons",
    "Present",        "PresentParts",    "DestroySurface"};

// A recording host over `inner` writing to a scratch file; the file's bytes once it is gone.
class Recorder {
public:
    explicit Recorder(std::unique_ptr<Host> inner) {
        // mkstemp writes the real name over the X's in name_, so Finish and the destructor use the
        // file made here.
        const int fd = mkstemp(name_);
        EXPECT_GE(fd, 0);
        host = std::make_unique<RecordingHost>(
            std::move(inner),
            std::make_unique<Writer>(fdopen(fd, "wb"), Header{kFormatVersion, "1.0.0.1", "sdl"}));
    }
    // Without a Finish, host is still alive here, since members are destroyed after this body.
    // POSIX lets a name be removed while its file is open.
    ~Recorder() { std::remove(name_); }
    std::vector<std::uint8_t> Finish() {
        EXPECT_TRUE(host->Finish(0));
        // The recorder goes before the file is read back. host is null afterwards, so Finish can
        // be called only once.
        host.reset();
        std::vector<std::uint8_t> bytes;
        if (std::FILE* in = std::fopen(name_, "rb")) {
            // c is an int because fgetc returns EOF outside the range of a byte: a 0xFF byte
            // arrives as 255 and does not end the loop.
            for (int c; (c = std::fgetc(in)) != EOF;) {
                bytes.push_back(static_cast<std::uint8_t>(c));
            }
            std::fclose(in);
        }
        return bytes;
    }

    std::unique_ptr<RecordingHost> host;

private:
    // It is a writable array because mkstemp changes it in place. The text takes 34 characters and
    // its end one more, which fits in 40.
    char name_[40] = "/tmp/korvel-forwarding-test-XXXXXX";
};

TEST(DemoForwardingTest, EveryCallReachesTheRealHostThroughTheRecorder) {
    auto inner = std::make_unique<LoggingHost>();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object where it is, so the log can be read while the recorder lives.
    const LoggingHost& logged = *inner;
    Recorder recorder(std::move(inner));
    const SurfaceId id = CallEveryOne(*recorder.host);
    std::vector<std::string> every = kSurfaceCalls;
    every.insert(every.end(), {"Now", "WallClockSeconds", "WaitForInput", "Block", "ScreenSize",
                               "CursorPosition", "ScreenLimitsWindows", "PlaySound", "OpenUrl"});
    for (const std::string& call : every) {
        EXPECT_TRUE(logged.calls.contains(call)) << call << " never reached the real host";
    }
    // The last surface call is DestroySurface, so this shows that the id the recorder handed out
    // is the one the host underneath was given back.
    EXPECT_EQ(logged.lastSurface, id);
    EXPECT_EQ(logged.iconImages, 3u) << "every icon image, so the window manager picks its size";
}

TEST(DemoForwardingTest, EveryCallButWhatTheDemoAnswersReachesTheHostUnderAReplay) {
    // This first host only supplies answers to record, and its log is not looked at.
    Recorder recorder(std::make_unique<LoggingHost>());
    CallEveryOne(*recorder.host);
    const std::vector<std::uint8_t> demo = recorder.Finish();
    // The source gets just a pointer and a size, so demo stays in scope until the replay is over.
    auto reader =
        std::make_unique<Reader>(std::make_unique<MemorySource>(demo.data(), demo.size()));
    Header header;
    // The header is read before the reader moves into the replaying host. A recording that came
    // back empty or damaged at its start ends the test here.
    ASSERT_EQ(reader->ReadHeader(header), ReadStatus::Ok);
    // A fresh host, so its log holds the calls of the replay and none from the recording.
    auto inner = std::make_unique<LoggingHost>();
    const LoggingHost& logged = *inner;
    ReplayingHost replaying(std::move(inner), std::move(reader), "forwarding",
                            ReplayPace::AsFastAsItGoes);
    CallEveryOne(replaying);
    // Now is left out of both this list and the one below, so the test does not say who answers
    // it.
    std::vector<std::string> reached = kSurfaceCalls;
    reached.insert(reached.end(), {"PlaySound", "OpenUrl"});
    for (const std::string& call : reached) {
        EXPECT_TRUE(logged.calls.contains(call)) << call << " never reached the host underneath";
    }
    EXPECT_EQ(logged.iconImages, 3u) << "every icon image, so the window manager picks its size";
    // What the program reads of the machine comes from the demo.
    for (const char* answered : {"WallClockSeconds", "WaitForInput", "Block", "ScreenSize",
                                 "CursorPosition", "ScreenLimitsWindows"}) {
        EXPECT_FALSE(logged.calls.contains(answered)) << answered << " is the demo's to answer";
    }
}

}  // namespace
}  // namespace win32::host::demo
