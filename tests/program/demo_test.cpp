// Demos of whole runs recorded on the headless host and checked by the built program's
// --verify: a ten-minute game fits in 100 KB and verifies; a changed answer of the host (the
// seed of the random source) is a drift that names its step.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program_test.h"
#include "win32/host/demo/demo_format.h"
#include "win32/host/demo/recording_host.h"

namespace program_test {
namespace {

using win32::host::demo::Reader;
using win32::host::demo::ReadStatus;
using win32::host::demo::Record;
using win32::host::demo::RecordingHost;
using win32::host::demo::RecordKind;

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
            fdopen(fd, "wb"), win32::host::demo::Header{1, "1.0.0.1", "headless"});
        auto wrapped = std::make_unique<RecordingHost>(std::move(inner), std::move(writer));
        recording = wrapped.get();
        win32::host::Install(std::move(wrapped));
    }
    void TearDown() override {
        ProgramTest::TearDown();
        std::remove(path);
    }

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

}  // namespace
}  // namespace program_test
