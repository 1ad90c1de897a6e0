// Demos of whole runs recorded on the headless host and checked by the built program's
// --verify: a ten-minute game fits in 100 KB and verifies; a changed answer of the host (the
// seed of the random source) is a drift that names its step; a disk that fills while recording
// is told once, when it happens, and the game plays on; a watched replay's controls (speed,
// pause, a step at a time) change only its pace, never what it checks.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program_test.h"
#include "win32/demo/demo_format.h"
#include "win32/demo/demo_open.h"
#include "win32/demo/program_captions.h"
#include "win32/demo/recording_host.h"
#include "win32/demo/replaying_host.h"

namespace program_test {
namespace {

using win32::host::demo::Reader;
using win32::host::demo::ReadStatus;
using win32::host::demo::Record;
using win32::host::demo::RecordingHost;
using win32::host::demo::RecordKind;
using win32::host::demo::ReplayingHost;

struct Verified {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

Verified Verify(const std::string& demo) {
    // Quoted: the build folder's path may hold spaces.
    const std::string command =
        "'" + std::string(KORVEL_BINARY_DIR) + "/korvel' --verify '" + demo + "' 2>&1";
    Verified result;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            result.output += line;
        }
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

class DemoTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::snprintf(path, sizeof path, "%s", "/tmp/korvel-demo-XXXXXX");
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        auto inner = std::make_unique<HeadlessHost>();
        host = inner.get();
        auto writer = std::make_unique<win32::host::demo::Writer>(
            OpenSink(fd), win32::host::demo::Header{1, "1.0.0.1", "headless"});
        auto wrapped = std::make_unique<RecordingHost>(std::move(inner), std::move(writer),
                                                       "the demo 'run.kdemo'");
        recording = wrapped.get();
        win32::host::Install(std::move(wrapped));
    }
    void TearDown() override {
        ProgramTest::TearDown();
        std::remove(path);
    }
    // Where the demo's bytes go: the file at `fd`.
    virtual std::FILE* OpenSink(int fd) { return fdopen(fd, "wb"); }

    // Steers round a square of 5 x 5 cells in the top-left corner, clear of every wall, each
    // turn pressed between two steps.
    void CircleFrom(Time at, Time until) {
        At(at, [this, at, until] {
            const CellPos head = gameState.serpent.cells[0];
            const Direction heading = gameState.serpent.heading;
            unsigned key = 0;
            if (head.y == 20 && head.x >= 60 && heading != DIR_DOWN) {
                key = VK_DOWN;
            }
            if (head.x == 60 && head.y >= 60 && heading != DIR_LEFT) {
                key = VK_LEFT;
            }
            if (head.y == 60 && head.x <= 20 && heading != DIR_UP) {
                key = VK_UP;
            }
            if (head.x == 20 && head.y <= 20 && heading != DIR_RIGHT) {
                key = VK_RIGHT;
            }
            if (key) {
                Host().KeyAt(Host().VirtualNow() + Ms(1), key);
            }
            if (at + Ms(100) < until) {
                CircleFrom(at + Ms(100), until);
            }
        });
    }

    char path[64] = {};
    RecordingHost* recording = nullptr;
};

TEST_F(DemoTest, ATenMinuteGameTakesAtMost100KbAndVerifies) {
    const Time end = Ms(595'050);  // before RunProgram's limit at ten minutes
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        CircleFrom(GO, end);
        At(end, [&] { EXPECT_EQ(gameState.levelIndex, 0); });
        Host().KeyAt(end, VK_ESCAPE);
        Host().KeyAt(end + Ms(500), VK_RETURN);  // OK: quit
    });
    ASSERT_TRUE(recording->Finish(code));
    std::FILE* file = std::fopen(path, "rb");
    ASSERT_TRUE(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    EXPECT_LE(size, 100 * 1024);
    EXPECT_GT(size, 10 * 1024);  // ten minutes of it, not a stub

    const Verified verified = Verify(path);
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
    // A step every 200 ms from the first at 3.2 s.
    long steps = 0;
    ASSERT_EQ(std::sscanf(verified.output.c_str(), "korvel: %*s verified: %ld steps", &steps), 1)
        << verified.output;
    EXPECT_GE(steps, (595'050 - 3'200) / 200 + 1);
    EXPECT_NE(verified.output.find("level 1, score 0"), std::string::npos) << verified.output;
    EXPECT_NE(verified.output.find("the player quit"), std::string::npos) << verified.output;
}

TEST_F(DemoTest, AnotherSeedIsADriftAtTheFirstCheckThatDiffers) {
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        CircleFrom(GO, Tick(60));
        Host().KeyAt(Tick(60) + Ms(50), VK_ESCAPE);
        Host().KeyAt(Tick(60) + Ms(500), VK_RETURN);
    });
    ASSERT_TRUE(recording->Finish(code));
    const Verified unchanged = Verify(path);
    ASSERT_EQ(unchanged.exitCode, 0) << unchanged.output;

    // The same demo with the calendar second one later: the food lands elsewhere.
    const std::string changed = std::string(path) + ".seed";
    {
        Reader reader(std::make_unique<win32::host::demo::FileSource>(std::fopen(path, "rb")));
        win32::host::demo::Header header;
        ASSERT_EQ(reader.ReadHeader(header), ReadStatus::Ok);
        win32::host::demo::Writer writer(std::fopen(changed.c_str(), "wb"), header);
        Record r;
        int exitCode = 0;
        while (reader.Next(r) == ReadStatus::Ok) {
            if (r.kind == RecordKind::WallClock) {
                r.value += 1;
            }
            if (r.kind == RecordKind::End) {
                exitCode = static_cast<int>(r.value);
                break;
            }
            writer.Add(r);
        }
        ASSERT_TRUE(writer.Finish(exitCode));
    }
    const Verified verified = Verify(changed);
    std::remove(changed.c_str());
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_NE(verified.output.find("drifted at step "), std::string::npos) << verified.output;
    EXPECT_NE(verified.output.find("where the recording has"), std::string::npos)
        << verified.output;
    EXPECT_EQ(std::count(verified.output.begin(), verified.output.end(), '\n'), 1)
        << verified.output;
}

// A disk with room for `room` more bytes of the demo: then every write fails as a full one does.
struct FillingDisk {
    int fd = -1;
    std::size_t room = 0;
};

ssize_t WriteUntilFull(void* cookie, const char* bytes, size_t size) {
    auto* disk = static_cast<FillingDisk*>(cookie);
    if (size > disk->room) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = write(disk->fd, bytes, size);
    if (written > 0) {
        disk->room -= static_cast<std::size_t>(written);
    }
    return written;
}

int CloseDisk(void* cookie) {
    auto* disk = static_cast<FillingDisk*>(cookie);
    return close(disk->fd);
}

class FullDiskDemoTest : public DemoTest {
protected:
    std::FILE* OpenSink(int fd) override {
        disk.fd = fd;
        disk.room = 600;  // the header and a few seconds of the title screen
        return fopencookie(&disk, "wb",
                           cookie_io_functions_t{nullptr, WriteUntilFull, nullptr, CloseDisk});
    }
    FillingDisk disk;
};

// Standard error into a file for the test's length, read while the program runs.
class StandardErrorInFile {
public:
    StandardErrorInFile() {
        std::fflush(stderr);
        kept_ = dup(STDERR_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorInFile() {
        dup2(kept_, STDERR_FILENO);
        close(kept_);
        std::fclose(file_);
    }
    std::string Text() const {
        std::string text;
        char buffer[512];
        ssize_t got = 0;
        for (off_t at = 0; (got = pread(fileno(file_), buffer, sizeof buffer, at)) > 0; at += got) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    int kept_ = -1;
    std::FILE* file_ = nullptr;
};

TEST_F(FullDiskDemoTest, AFullDiskIsToldOnceWhenItFillsAndTheGamePlaysOn) {
    const StandardErrorInFile standardError;
    std::string toldBy10s, toldAtTheEnd;
    CellPos headBefore{}, headAfter{};
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        CircleFrom(GO, Tick(150));
        At(Ms(10'000), [&] { toldBy10s = standardError.Text(); });
        At(AfterTick(148), [&] { headBefore = gameState.serpent.cells[0]; });
        At(AfterTick(149), [&] { headAfter = gameState.serpent.cells[0]; });
        Host().KeyAt(Tick(150) + Ms(50), VK_ESCAPE);
        Host().KeyAt(Tick(150) + Ms(500), VK_RETURN);  // OK: quit
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(recording->Finish(code));
    toldAtTheEnd = standardError.Text();

    // Said within a second of the write that failed, long before the end, and not again.
    EXPECT_EQ(toldAtTheEnd, toldBy10s);
    EXPECT_EQ(std::count(toldAtTheEnd.begin(), toldAtTheEnd.end(), '\n'), 1) << toldAtTheEnd;
    EXPECT_TRUE(toldAtTheEnd.starts_with("korvel: cannot write the demo 'run.kdemo' after "))
        << toldAtTheEnd;
    EXPECT_NE(toldAtTheEnd.find(" s of play: No space left on device; the game goes on"),
              std::string::npos)
        << toldAtTheEnd;
    double seconds = 0;
    ASSERT_EQ(std::sscanf(toldAtTheEnd.c_str(),
                          "korvel: cannot write the demo 'run.kdemo' after %lf", &seconds),
              1);
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 10.0);
    // The game still steps at its 150th step, long after the disk filled.
    EXPECT_NE(headBefore.x * 1000 + headBefore.y, headAfter.x * 1000 + headAfter.y);

    // What reached the disk replays up to where the disk filled.
    const Verified verified = Verify(path);
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_NE(verified.output.find("cut short"), std::string::npos) << verified.output;
}

// The committed demo of a game to level 2 (107.5 s, 499 steps), watched on the headless host: the
// replay keeps its pace on the virtual clock, and the test presses the replay's controls.
class ReplayControlsTest : public ProgramTest {
protected:
    static constexpr const char* kDemo = KORVEL_SOURCE_DIR "/tests/demos/level_up.kdemo";

    void SetUp() override {
        ProgramTest::SetUp();
        auto inner = std::make_unique<HeadlessHost>();
        host = inner.get();
        auto wrapped = std::make_unique<ReplayingHost>(
            std::move(inner), win32::host::demo::OpenDemo(kDemo), "level_up.kdemo",
            win32::host::demo::ReplayPace::AsRecorded,
            win32::host::demo::ProgramCaptions{ReadStatusCaption});
        replaying = wrapped.get();
        win32::host::Install(std::move(wrapped));
        // A drift stops the replay and waits for the close box: this one fails the test.
        Host().CloseAt(Ms(3'600'000));
    }
    // Runs the demo to its end (the script at virtual time 0) and gives its exit code.
    int Replay(const std::function<void()>& script) {
        return replaying->Finish(RunProgram(script));
    }
    // The captions and pixel checks the demo holds.
    static std::pair<int, int> ChecksInTheDemo() {
        std::unique_ptr<Reader> reader = win32::host::demo::OpenDemo(kDemo);
        Record r;
        int captions = 0, hashes = 0;
        while (reader->Next(r) == ReadStatus::Ok) {
            captions += r.kind == RecordKind::Caption || r.kind == RecordKind::SameCaption;
            hashes += r.kind == RecordKind::PixelHash;
        }
        return {captions, hashes};
    }
    SurfaceId MainSurface() { return Host().CreationLog().at(0).surface; }
    std::string Shown() { return Host().SurfaceTitle(MainSurface()); }
    std::uint64_t ShownPixels() {
        const auto* pixels = Host().PresentedPixels(MainSurface());
        return pixels ? win32::host::demo::HashPixels(*pixels) : 0;
    }

    ReplayingHost* replaying = nullptr;
};

TEST_F(ReplayControlsTest, AtEightTimesItsSpeedAReplayEndsAsRecordedWithEveryCheckMatched) {
    replaying->StartAtSpeed(32);
    std::string caption;
    const int code = Replay([&] { At(Ms(5'000), [&] { caption = Shown(); }); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(replaying->Progress().steps, 499);
    const auto [captions, hashes] = ChecksInTheDemo();
    EXPECT_GT(hashes, 15);
    EXPECT_EQ(replaying->Progress().captionsMatched, captions);
    EXPECT_EQ(replaying->Progress().hashesMatched, hashes);
    // 107.5 s of play in an eighth of the time, but for the sounds that hold the game while they
    // play, at their own speed; the speed shown after the recorded caption.
    Time held = 0;
    for (const SoundLogEntry& sound : Sounds()) {
        held += sound.mode == win32::host::SoundRequest::Mode::Sync ? sound.length : 0;
    }
    EXPECT_GT(held, 0);
    EXPECT_NEAR(double(Host().VirtualNow()) / 1e9, (107.5 + 7 * double(held) / 1e9) / 8, 0.2);
    EXPECT_TRUE(caption.starts_with("Korvel  ")) << caption;
    EXPECT_TRUE(caption.ends_with("  [replay 8x]")) << caption;
}

TEST_F(ReplayControlsTest, PauseAndStepsReachTheSameChecksAsAStraightReplay) {
    struct Seen {
        std::int64_t steps = 0;
        std::string caption;
        std::uint64_t pixels = 0;
    };
    std::vector<Seen> seen;
    auto look = [&](Time at) {
        At(at, [&] { seen.push_back({replaying->Progress().steps, Shown(), ShownPixels()}); });
    };
    const int code = Replay([&] {
        Host().KeyAt(Ms(20'000), VK_SPACE);
        look(Ms(20'100));  // 0: paused
        look(Ms(25'000));  // 1: five seconds on, nothing has moved
        Host().KeyAt(Ms(25'100), VK_OEM_PERIOD);
        look(Ms(25'200));                      // 2: one step on
        Host().KeyAt(Ms(25'300), VK_DECIMAL);  // '.' on the keypad
        Host().KeyAt(Ms(25'400), VK_OEM_PERIOD);
        look(Ms(25'500));  // 3: two more
        for (int i = 0; i < 7; ++i) {
            Host().KeyAt(Ms(25'600 + i), VK_OEM_PLUS);  // one more than there are speeds
        }
        look(Ms(25'700));                    // 4: paused at 8x
        Host().KeyAt(Ms(25'800), VK_SPACE);  // on at 8x
        look(Ms(26'800));                    // 5: 8 s of play later
        for (int i = 0; i < 7; ++i) {
            Host().KeyAt(Ms(26'900 + i), VK_OEM_MINUS);  // down to the slowest
        }
        look(Ms(27'000));  // 6
        Host().KeyAt(Ms(27'100), VK_OEM_PLUS);
        Host().KeyAt(Ms(27'101), VK_OEM_PLUS);  // 1x again: the caption as recorded
        look(Ms(27'200));                       // 7
    });
    EXPECT_EQ(code, 0);
    // Every check of the demo compared and matched, in its order, as in a straight replay.
    const auto [captions, hashes] = ChecksInTheDemo();
    EXPECT_EQ(replaying->Progress().steps, 499);
    EXPECT_EQ(replaying->Progress().captionsMatched, captions);
    EXPECT_EQ(replaying->Progress().hashesMatched, hashes);

    ASSERT_EQ(seen.size(), 8u);
    const std::int64_t paused = seen[0].steps;
    EXPECT_GT(paused, 50);  // in the game, 20 s in
    EXPECT_TRUE(seen[0].caption.ends_with("  [replay paused, 1x]")) << seen[0].caption;
    EXPECT_EQ(seen[1].steps, paused);
    EXPECT_EQ(seen[1].caption, seen[0].caption);
    EXPECT_EQ(seen[1].pixels, seen[0].pixels);
    EXPECT_EQ(seen[2].steps, paused + 1);
    EXPECT_NE(seen[2].pixels, seen[1].pixels);  // the step is on the screen
    EXPECT_TRUE(seen[2].caption.ends_with("  [replay paused, 1x]")) << seen[2].caption;
    EXPECT_EQ(seen[3].steps, paused + 3);
    EXPECT_EQ(seen[4].steps, paused + 3);
    EXPECT_TRUE(seen[4].caption.ends_with("  [replay paused, 8x]")) << seen[4].caption;
    // 8 s of play at 200 ms a step, give or take one.
    EXPECT_NEAR(double(seen[5].steps - paused - 3), 40, 1);
    EXPECT_TRUE(seen[5].caption.ends_with("  [replay 8x]")) << seen[5].caption;
    EXPECT_TRUE(seen[6].caption.ends_with("  [replay 1/4x]")) << seen[6].caption;
    EXPECT_TRUE(seen[7].caption.starts_with("Korvel  ")) << seen[7].caption;
    EXPECT_EQ(seen[7].caption.find("[replay"), std::string::npos) << seen[7].caption;
}

}  // namespace
}  // namespace program_test
