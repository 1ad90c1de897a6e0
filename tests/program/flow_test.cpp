// The road of one game: title, intro, steps, level-up, crash; and the ways out of the program.
#include "app/screens.h"
#include "game/food.h"
#include "program_test.h"
#include "res/resource.h"
#include "view/menu.h"

namespace program_test {
namespace {

using FlowTest = ProgramTest;

constexpr COLORREF TITLE_GREEN = MENU_TITLE_COLOUR;
// The title check looks for one pixel of the title colour anywhere in this rectangle, so it does
// not depend on the exact place or shape of the letters.
constexpr RECT TITLE_AREA = {200, 60, 900, 170};

bool SamePos(CellPos a, CellPos b) {
    return a.x == b.x && a.y == b.y;
}

TEST_F(FlowTest, TheTitleIsOnTheWindowBeforeTheTitleMusicStarts) {
    bool titleOnFirstSound = false;
    int soundsHeard = 0;
    // The hook is set before the run so that it hears the very first sound, and it reads the
    // pixels at the moment of the request. A look after the run could not tell whether the title
    // was painted before the music or after it.
    Host().OnSound([&](const win32::host::SoundRequest&) {
        if (soundsHeard++ == 0) {
            mainWindow = GetActiveWindow();
            titleOnFirstSound = AnyPixel(TITLE_AREA, TITLE_GREEN);
        }
    });
    EXPECT_EQ(RunProgram([&] { Host().StopAt(Ms(300)); }), 0);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds()[0].resourceId, IDW_MENU_MUSIC);
    EXPECT_EQ(Sounds()[0].flags, LOOP);
    EXPECT_EQ(Sounds()[0].at, 0);
    EXPECT_TRUE(titleOnFirstSound);
    EXPECT_FALSE(Host().StoppedByLimit());
}

TEST_F(FlowTest, TheStartEntryLeadsThroughTheIntroIntoStepsEvery200Milliseconds) {
    int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        At(CLICK + Ms(1), [&] {
            EXPECT_EQ(Screen(), IntroWndProc);
            EXPECT_TRUE(SamePos(gameState.food, FOOD_HIDDEN));
        });
        At(READY + Ms(1), [&] {
            EXPECT_EQ(Screen(), IntroWndProc);
            EXPECT_FALSE(SamePos(gameState.food, FOOD_HIDDEN));
            // Seeded with the time in seconds, as the host's clock tells it.
            const CellPos placed = gameState.food;
            // Seeding again and placing again repeats the program's own draw. The cell comes out
            // the same only if the program used this seed and took nothing else from the generator
            // before placing the food. When it matches, the rest of the run goes on with the food
            // unmoved.
            SeedRandom(static_cast<std::uint32_t>(win32::host::HeadlessOptions{}.wallClockSeconds));
            PlaceFood(mainWindow);
            EXPECT_TRUE(SamePos(gameState.food, placed));
        });
        At(GO + Ms(1), [&] { EXPECT_EQ(Screen(), PlayWndProc); });
        // One millisecond before the first step the head is still on its starting cell, which pins
        // the first move to Tick(0) itself.
        At(Tick(0) - Ms(1), [&] { EXPECT_TRUE(SamePos(gameState.serpent.cells[0], {20, 20})); });
        for (int k = 0; k < 5; ++k) {
            // k is captured by value because the action runs after the loop has moved on. Each
            // step adds 10 to x: step 0 gives 30, step 4 gives 70.
            At(AfterTick(k), [&, k] {
                EXPECT_TRUE(SamePos(gameState.serpent.cells[0], {30 + 10 * k, 20})) << "step " << k;
            });
        }
        At(AfterTick(0), [&] { EXPECT_EQ(CaptionBytes(), StatusBytes(1, 0, 0)); });
        Host().StopAt(BetweenTicks(4));
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());

    std::vector<SoundLogEntry> sounds = Sounds();
    // The indexing below needs four entries: the title music, its stop, and the two intro cues.
    ASSERT_GE(sounds.size(), 4u);
    EXPECT_EQ(sounds[1].flags, STOP);
    EXPECT_EQ(sounds[1].at, CLICK);
    EXPECT_EQ(sounds[2].resourceId, IDW_READY);
    EXPECT_EQ(sounds[2].at, READY);
    EXPECT_EQ(sounds[3].resourceId, IDW_GO);
    EXPECT_EQ(sounds[3].at, GO);

    // The plain name is the caption until the first step, so the first entry that differs must
    // carry the time of Tick(0).
    const win32::host::CaptionLogEntry* firstStatus = nullptr;
    for (const auto& entry : Host().CaptionLog()) {
        if (entry.titleUtf8 != "Korvel") {
            firstStatus = &entry;
            break;
        }
    }
    ASSERT_NE(firstStatus, nullptr);
    EXPECT_EQ(firstStatus->at, Tick(0));
    EXPECT_EQ(firstStatus->titleUtf8,
              reinterpret_cast<const char*>(u8"Korvel  第 1 关  得分: 0  进度: 0/10"));
}

TEST_F(FlowTest, ALevelUpKeepsTheStepsGoingAndACrashStopsThem) {
    constexpr Time CRASH = Tick(8);  // up from (30, 20) after the reset: (30, 10), (30, 0), blocked
    int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        // Three steps have run here, so the head is at (50, 20). Step 3 brings the score from 90
        // to 100, which raises the level and resets the serpent in place of a move; the caption
        // counts levels from 1, so levelIndex 1 reads as 2.
        At(BetweenTicks(2), [&] {
            // The next step finds the head on the food with 90 points.
            gameState.score = 90;
            gameState.food = gameState.serpent.cells[0];
        });
        At(AfterTick(3), [&] {
            EXPECT_EQ(gameState.levelIndex, 1);
            EXPECT_EQ(gameState.score, 100);
            EXPECT_TRUE(SamePos(gameState.serpent.cells[0], START_CELL));
            EXPECT_EQ(CaptionBytes(), StatusBytes(2, 100, 0));
        });
        At(AfterTick(4), [&] { EXPECT_TRUE(SamePos(gameState.serpent.cells[0], {20, 20})); });
        At(AfterTick(5), [&] { EXPECT_TRUE(SamePos(gameState.serpent.cells[0], {30, 20})); });
        // Pressed after step 5 has reached (30, 20), so that step 6 is the first to go up. An
        // earlier or later key would change the column and the moment of the crash.
        Host().KeyAt(BetweenTicks(5), VK_UP);
        At(AfterTick(7), [&] { EXPECT_TRUE(SamePos(gameState.serpent.cells[0], {30, 0})); });
        At(CRASH + GAME_OVER_CUE + Ms(1000), [&] {
            // Five periods later: no step has run since the crash.
            EXPECT_TRUE(SamePos(gameState.serpent.cells[0], {30, 0}));
            EXPECT_EQ(Screen(), PlayWndProc);
        });
        ChooseQuit(CRASH + GAME_OVER_CUE + Ms(2000));
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());
    EXPECT_EQ(SoundsWith(Sounds(), CUE, IDW_LEVEL_UP).size(), 1u);
    // The at(0) call throws if the list is empty, since the size check above does not stop the
    // test.
    EXPECT_EQ(SoundsWith(Sounds(), CUE, IDW_LEVEL_UP).at(0).at, Tick(3));
    std::vector<SoundLogEntry> gameOver = SoundsWith(Sounds(), BLOCKING, IDW_GAME_OVER);
    ASSERT_EQ(gameOver.size(), 1u);
    EXPECT_EQ(gameOver[0].at, CRASH);
}

// The window: centred, a title bar with the close box only, a client a few pixels over 800 x 600
// (both edges add SM_CXFRAME to 800 x 600 before the fixed frame is added around it).
TEST_F(FlowTest, TheWindowIsCentredWithItsClientJustOver800By600) {
    RunProgram([&] {
        RECT outer;
        GetWindowRect(mainWindow, &outer);
        // Adjusting an empty rectangle leaves the border widths themselves: left and top negative,
        // right and bottom positive. The outer size adds only the right and bottom borders, while
        // the client loses both sides, so its width is 800 + SM_CXFRAME less the left border.
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRect(&frame, WS_CAPTION, FALSE);
        const int width = 800 + GetSystemMetrics(SM_CXFRAME) + frame.right;
        const int height =
            600 + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION) + frame.bottom;
        EXPECT_EQ(outer.right - outer.left, width);
        EXPECT_EQ(outer.bottom - outer.top, height);
        EXPECT_EQ(outer.left, (1024 - width) / 2);
        EXPECT_EQ(outer.top, (768 - height) / 2);
        RECT client;
        GetClientRect(mainWindow, &client);
        EXPECT_EQ(client.right, width - (frame.right - frame.left));
        EXPECT_EQ(client.bottom, height - (frame.bottom - frame.top));
        EXPECT_GE(client.right, 800);
        EXPECT_LE(client.right, 810);
        EXPECT_GE(client.bottom, 600);
        EXPECT_LE(client.bottom, 610);
        const LONG style = GetWindowLongA(mainWindow, GWL_STYLE);
        // The mask also holds the sizing frame and the minimize and maximize boxes, so the
        // comparison fails if one of them is present.
        EXPECT_EQ(
            style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
            WS_CAPTION | WS_SYSMENU);
        EXPECT_EQ(CaptionBytes(), "Korvel");
        Host().StopAt(Ms(100));
    });
}

// With the class name taken, the program shows its error box and returns 0 without a window.
TEST_F(FlowTest, AFailedClassRegistrationShowsTheErrorBoxAndReturnsZero) {
    // Registered in the same process and for the same instance, this class makes the program's own
    // registration of the name fail.
    WNDCLASSA taken = {};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = GetModuleHandleA(NULL);
    taken.lpszClassName = "Korvel";
    ASSERT_NE(RegisterClassA(&taken), 0);
    std::string boxTitle;
    Host().At(Ms(100), [&] {
        const std::vector<SurfaceId> surfaces = Host().Surfaces();
        // A failed assertion leaves only this lambda; boxTitle then stays empty and the title
        // check after the run fails too.
        ASSERT_EQ(surfaces.size(), 1u);
        boxTitle = Host().SurfaceTitle(surfaces[0]);
    });
    Host().KeyAt(Ms(200), VK_RETURN);
    // This stop is a fallback. The clock reading 200 ms after the run shows that Enter closed the
    // box and WinMain returned at once.
    Host().StopAt(Ms(1000));
    EXPECT_EQ(WinMain(GetModuleHandleA(NULL), NULL, const_cast<char*>(""), SW_SHOWDEFAULT), 0);
    EXPECT_EQ(boxTitle, reinterpret_cast<const char*>(u8"应用程序错误"));
    EXPECT_EQ(Host().VirtualNow(), Ms(200));
    EXPECT_FALSE(Host().StoppedByLimit());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(Host().Surfaces().empty());
}

// Where the close box is pressed: the title screen, the intro, the playing screen.
class CloseTest : public ProgramTest, public ::testing::WithParamInterface<Time> {};

TEST_P(CloseTest, ClosingTheWindowEndsWinMainWithZero) {
    int code = RunProgram([&] {
        // The click is scheduled in each case; in the title case the window is closed 500 ms
        // before it falls due.
        ClickEntry(CLICK, MENU_START);
        Host().CloseAt(GetParam());
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());
    EXPECT_LT(Host().VirtualNow(), GetParam() + Ms(100));
}

// Googletest needs a distinct name for each case, and the three times fall on different sides of
// CLICK and GO.
std::string ScreenName(const ::testing::TestParamInfo<Time>& info) {
    return info.param < CLICK ? "Title" : info.param < GO ? "Intro" : "Playing";
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseTest,
                         ::testing::Values(CLICK - Ms(500), CLICK + Ms(800), BetweenTicks(3)),
                         ScreenName);

}  // namespace
}  // namespace program_test
