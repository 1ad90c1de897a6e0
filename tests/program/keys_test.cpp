// The keyboard: steering, the extra step, the quit question, the game-over choices, and keys
// that do nothing outside the playing screen.
#include "app/screens.h"
#include "program_test.h"
#include "res/resource.h"
#include "view/board.h"
#include "view/menu.h"

namespace program_test {
namespace {

using KeysTest = ProgramTest;

bool SamePos(CellPos a, CellPos b) {
    return a.x == b.x && a.y == b.y;
}
// Reads the global state at the moment of the call, so inside an At callback it gives the head at
// that virtual time. Positions are in pixels, 10 to a cell.
CellPos Head() {
    return gameState.serpent.cells[0];
}

// Up before the first step: (20, 10), (20, 0), and the third step finds the head on the border.
constexpr Time CRASH = Tick(2);
// Half a second past the end of the cue that follows the crash, when the dialog is up to take the
// keys.
constexpr Time CHOICE = CRASH + GAME_OVER_CUE + Ms(500);

struct SteerCase {
    Direction heading;
    unsigned key;
    Direction expected;
};

// The sixteen cases share one game, one case to a gap between ticks. Setting the heading, pressing
// and reading take 2 ms, so no timer step falls inside a case and a test heading never moves the
// serpent. With the heading back to right, the head goes on along y 20, and case 15 finds it at x
// 180.
TEST_F(KeysTest, ArrowsAndWasdSteerButNeverStraightBack) {
    const SteerCase cases[] = {
        {DIR_RIGHT, VK_LEFT, DIR_RIGHT},  {DIR_RIGHT, 'A', DIR_RIGHT},
        {DIR_RIGHT, VK_UP, DIR_UP},       {DIR_RIGHT, 'W', DIR_UP},
        {DIR_RIGHT, VK_DOWN, DIR_DOWN},   {DIR_RIGHT, 'S', DIR_DOWN},
        {DIR_RIGHT, VK_RIGHT, DIR_RIGHT}, {DIR_RIGHT, 'D', DIR_RIGHT},
        {DIR_UP, VK_DOWN, DIR_UP},        {DIR_UP, 'S', DIR_UP},
        {DIR_UP, VK_LEFT, DIR_LEFT},      {DIR_DOWN, 'W', DIR_DOWN},
        {DIR_LEFT, 'D', DIR_LEFT},        {DIR_LEFT, VK_RIGHT, DIR_LEFT},
        {DIR_DOWN, 'A', DIR_LEFT},        {DIR_RIGHT, VK_SPACE, DIR_RIGHT},
    };
    std::vector<Direction> found;
    RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
            // The callback below takes its own copy of c, because it runs long after this
            // iteration has ended.
            const SteerCase c = cases[i];
            At(BetweenTicks(i) - Ms(1), [c] { gameState.serpent.heading = c.heading; });
            Host().KeyAt(BetweenTicks(i), c.key);
            At(BetweenTicks(i) + Ms(1), [&] {
                found.push_back(gameState.serpent.heading);
                gameState.serpent.heading = DIR_RIGHT;  // on along the top row
            });
        }
        Host().StopAt(BetweenTicks(static_cast<int>(std::size(cases))));
    });
    ASSERT_EQ(found.size(), std::size(cases));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i], cases[i].expected) << "case " << i;
    }
}

// Left is refused while the heading is right, but here Up comes first and Left is judged against
// Up, so it is accepted with no step in between. At Tick(4) the head at (60, 20) goes for (50,
// 20), a cell of its own body, and the game ends there.
TEST_F(KeysTest, TwoQuickKeysTurnTheSerpentOntoItsBody) {
    RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        // After four steps the body trails behind the head at (60, 20).
        Host().KeyAt(BetweenTicks(3), VK_UP);
        Host().KeyAt(BetweenTicks(3) + Ms(10), VK_LEFT);
        At(BetweenTicks(3) + Ms(20), [] { EXPECT_EQ(gameState.serpent.heading, DIR_LEFT); });
        ChooseQuit(Tick(4) + GAME_OVER_CUE + Ms(500));
    });
    std::vector<SoundLogEntry> gameOver = SoundsWith(Sounds(), BLOCKING, IDW_GAME_OVER);
    ASSERT_EQ(gameOver.size(), 1u);
    EXPECT_EQ(gameOver[0].at, Tick(4));
}

// Along y 20, x is 40 after Tick(1), 50 after the press, 60 after Tick(2), then 90 after three
// key-downs and 100 after Tick(3). An extra step neither delays nor replaces a timer step, and the
// key-up adds none.
TEST_F(KeysTest, EachCtrlPressIsOneExtraStep) {
    RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        At(AfterTick(1), [] { EXPECT_EQ(Head().x, 40); });
        Host().KeyAt(BetweenTicks(1), VK_CONTROL);
        At(BetweenTicks(1) + Ms(1), [] { EXPECT_EQ(Head().x, 50); });
        At(AfterTick(2), [] { EXPECT_EQ(Head().x, 60) << "the timer keeps its rhythm"; });
        // Held down: the first press and two repeats.
        Host().KeyDownAt(BetweenTicks(2), VK_CONTROL);
        Host().KeyDownAt(BetweenTicks(2) + Ms(10), VK_CONTROL, true);
        Host().KeyDownAt(BetweenTicks(2) + Ms(20), VK_CONTROL, true);
        Host().KeyUpAt(BetweenTicks(2) + Ms(30), VK_CONTROL);
        At(BetweenTicks(2) + Ms(40), [] { EXPECT_EQ(Head().x, 90); });
        At(AfterTick(3), [] { EXPECT_EQ(Head().x, 100); });
        Host().StopAt(BetweenTicks(3));
    });
}

TEST_F(KeysTest, EscThenOkEndsTheProgramAtOnce) {
    int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(BetweenTicks(1), VK_ESCAPE);
        At(BetweenTicks(1) + Ms(1), [&] {
            EXPECT_EQ(VisibleSurfaceCount(), 2);
            EXPECT_NE(GetActiveWindow(), mainWindow);
            EXPECT_TRUE(IsWindowEnabled(mainWindow)) << "the box has no owner";
        });
        Host().KeyAt(BetweenTicks(3), VK_RETURN);
    });
    EXPECT_EQ(code, 0);
    // Tells a WinMain that returned by itself from one cut short by StopAt; the virtual time then
    // shows that nothing is waited for after OK.
    EXPECT_FALSE(Host().StoppedByLimit());
    EXPECT_EQ(Host().VirtualNow(), BetweenTicks(3));
    EXPECT_TRUE(SoundsWith(Sounds(), BLOCKING).empty()) << "no game over";
}

// Ticks 2 and 3 take the head from x 40 to 60 while the box is up. After Cancel the head is at
// (70, 20) when Down arrives, so Tick(5) puts it at (70, 30).
TEST_F(KeysTest, EscThenCancelLeavesTheGameRunningAndTheStepsGoOnMeanwhile) {
    RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(BetweenTicks(1), VK_ESCAPE);
        Host().KeyAt(BetweenTicks(1) + Ms(50), VK_UP);  // goes to the box, not to the game
        At(BetweenTicks(1) + Ms(60), [] { EXPECT_EQ(gameState.serpent.heading, DIR_RIGHT); });
        At(AfterTick(3), [&] {
            EXPECT_EQ(Head().x, 60) << "the steps ran while the box was up";
            EXPECT_EQ(VisibleSurfaceCount(), 2);
        });
        Host().KeyAt(BetweenTicks(3), VK_ESCAPE);  // Cancel
        At(BetweenTicks(3) + Ms(1), [&] {
            EXPECT_EQ(VisibleSurfaceCount(), 1);
            EXPECT_EQ(Screen(), PlayWndProc);
        });
        Host().KeyAt(BetweenTicks(4), VK_DOWN);
        At(BetweenTicks(4) + Ms(1), [] { EXPECT_EQ(gameState.serpent.heading, DIR_DOWN); });
        At(AfterTick(5), [&] {
            EXPECT_TRUE(SamePos(Head(), {70, 30}));
            EXPECT_EQ(CaptionBytes(), StatusBytes(1, 0, 0));
        });
        Host().StopAt(BetweenTicks(5));
    });
}

// Plays the first game into the border: Up before the first step.
class GameOverChoice : public KeysTest {
protected:
    // At GO the head is at (20, 20). With Up set before the first tick it reaches (20, 10) and
    // (20, 0), and Tick(2) is the crash. The score of 30 makes this game's status line differ from
    // that of a new game.
    void CrashFirstGame() {
        ClickEntry(CLICK, MENU_START);
        At(GO + Ms(50), [] { gameState.score = 30; });
        Host().KeyAt(GO + Ms(100), VK_UP);
    }
};

// The state is new right after the choice, while the caption keeps the old line until the first
// step 1700 ms later. The checks at 1699 and 1701 ms bracket that step, which comes 200 ms after
// the go cue.
TEST_F(GameOverChoice, PlayAgainStartsTheReadyStageAtOnce) {
    CellPos firstFood = FOOD_HIDDEN;
    RunProgram([&] {
        CrashFirstGame();
        At(READY + Ms(1), [&] { firstFood = gameState.food; });
        ChoosePlayAgain(CHOICE);
        At(CHOICE + Ms(1), [&] {
            EXPECT_EQ(Screen(), IntroWndProc);
            EXPECT_EQ(gameState.score, 0);
            EXPECT_TRUE(SamePos(Head(), START_CELL));
            EXPECT_TRUE(PixelIs(gameState.food.x + 5, gameState.food.y + 5, FOOD_FILL))
                << "the food shows during this intro";
            EXPECT_EQ(CaptionBytes(), StatusBytes(1, 30, 3)) << "the last game's status line";
            EXPECT_TRUE(SamePos(gameState.food, firstFood)) << "seeded again, in the same second";
        });
        At(CHOICE + Ms(1699), [] { EXPECT_TRUE(SamePos(Head(), START_CELL)); });
        At(CHOICE + Ms(1701), [&] {
            EXPECT_TRUE(SamePos(Head(), {20, 20}));
            EXPECT_EQ(CaptionBytes(), StatusBytes(1, 0, 0));
        });
        Host().StopAt(CHOICE + Ms(1800));
    });
    std::vector<SoundLogEntry> ready = SoundsWith(Sounds(), CUE, IDW_READY);
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(ready[1].at, CHOICE);
    std::vector<SoundLogEntry> go = SoundsWith(Sounds(), CUE, IDW_GO);
    ASSERT_EQ(go.size(), 2u);
    EXPECT_EQ(go[1].at, CHOICE + Ms(1500));
}

TEST_F(GameOverChoice, MainMenuRestoresTheTitleScreen) {
    RunProgram([&] {
        CrashFirstGame();
        ChooseMainMenu(CHOICE);
        At(CHOICE + Ms(100), [&] {
            // A fresh program shows its title under MainWndProc; after a game the title runs under
            // MenuWndProc.
            EXPECT_EQ(Screen(), MenuWndProc);
            EXPECT_EQ(CaptionBytes(), "Korvel");
            EXPECT_EQ(gameState.levelIndex, 0);
            EXPECT_EQ(gameState.score, 0);
            EXPECT_TRUE(AnyPixel({200, 60, 900, 170}, MENU_TITLE_COLOUR)) << "the title";
        });
        MoveClient(CHOICE + Ms(200), EntryPoint(2));
        At(CHOICE + Ms(400), [] { EXPECT_EQ(highlightedEntry, 2) << "hover tracking runs"; });
        Host().StopAt(CHOICE + Ms(500));
    });
    std::vector<SoundLogEntry> music = SoundsWith(Sounds(), LOOP, IDW_MENU_MUSIC);
    ASSERT_EQ(music.size(), 2u);
    // ChooseMainMenu sends Tab at CHOICE and Enter 1 ms later, hence the extra millisecond.
    EXPECT_EQ(music[1].at, CHOICE + Ms(1));
}

TEST_F(GameOverChoice, QuitEndsWinMainWithZero) {
    int code = RunProgram([&] {
        CrashFirstGame();
        ChooseQuit(CHOICE);
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());
    // Two Tabs and Enter, 1 ms apart, put the choice at CHOICE + 2 ms, and the program ends in
    // that same millisecond.
    EXPECT_EQ(Host().VirtualNow(), CHOICE + Ms(2));
}

TEST_F(KeysTest, KeysDoNothingOnTheTitleAndIntroScreens) {
    const unsigned keys[] = {VK_UP, 'W', VK_DOWN, VK_LEFT, VK_CONTROL, VK_ESCAPE};
    RunProgram([&] {
        // The start times fall on the title, on the intro after the click and on the intro after
        // the ready cue. The host acts in order of time, so keys queued here for after CLICK still
        // follow the click queued below.
        for (Time start : {Ms(200), CLICK + Ms(100), READY + Ms(100)}) {
            Time at = start;
            for (unsigned key : keys) {
                Host().KeyAt(at, key);
                At(at + Ms(1), [&] { EXPECT_EQ(VisibleSurfaceCount(), 1) << "no question"; });
                at += Ms(20);
            }
        }
        ClickEntry(CLICK, MENU_START);
        // What a key left behind would show here: a Ctrl step would put the head beyond (20, 20),
        // and a remembered Up would make the first tick go to (20, 10) instead of (30, 20).
        At(GO + Ms(1), [] {
            EXPECT_TRUE(SamePos(Head(), {20, 20})) << "no extra step";
            EXPECT_EQ(gameState.serpent.heading, DIR_RIGHT) << "no preset heading";
        });
        At(AfterTick(0), [] { EXPECT_TRUE(SamePos(Head(), {30, 20})); });
        Host().StopAt(BetweenTicks(0));
    });
}

}  // namespace
}  // namespace program_test
