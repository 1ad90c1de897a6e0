// Every sound of a run, in order, with its flags and moment: the title music, the intro's two
// cues, the eat cue cut by the level-up cue, the blocking game-over cue, and what each
// game-over choice plays.
#include "program_test.h"
#include "res/resource.h"
#include "view/menu.h"

namespace program_test {
namespace {

struct Cue {
    int resourceId;
    DWORD flags;
    Time at;
};

// The level-up rig at BetweenTicks(2) eats at Tick(3); Up after the reset crashes at Tick(7):
// (10, 20) -> (20, 20), up to (20, 10) and (20, 0), blocked.
constexpr Time CRASH = Tick(7);
constexpr Time CHOICE = CRASH + GAME_OVER_CUE + Ms(500);
constexpr CellPos FAR_AWAY = {700, 500};  // off the serpent's road

enum class Choice { PlayAgain, MainMenu, Quit };

struct ChoiceCase {
    Choice choice;
    std::vector<Cue> tail;  // the sounds after the game-over cue
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << (c.choice == Choice::PlayAgain  ? "play again"
            : c.choice == Choice::MainMenu ? "main menu"
                                           : "quit");
}

class CuesTest : public ProgramTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CuesTest, EverySoundInOrderWithItsFlags) {
    const ChoiceCase& c = GetParam();
    int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        At(READY + Ms(1), [] { gameState.food = FAR_AWAY; });
        At(BetweenTicks(2), [] {
            gameState.score = 90;
            gameState.food = gameState.serpent.cells[0];
        });
        At(AfterTick(3), [] { gameState.food = FAR_AWAY; });
        Host().KeyAt(BetweenTicks(4), VK_UP);
        switch (c.choice) {
            case Choice::PlayAgain:
                ChoosePlayAgain(CHOICE);
                Host().StopAt(CHOICE + Ms(1600));
                break;
            case Choice::MainMenu:
                ChooseMainMenu(CHOICE);
                Host().StopAt(CHOICE + Ms(500));
                break;
            case Choice::Quit:
                ChooseQuit(CHOICE);
                break;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());

    std::vector<Cue> expected = {
        {IDW_MENU_MUSIC, LOOP, 0},        {0, STOP, CLICK},
        {IDW_READY, CUE, READY},          {IDW_GO, CUE, GO},
        {IDW_EAT, CUE, Tick(3)},          {IDW_LEVEL_UP, CUE, Tick(3)},
        {IDW_GAME_OVER, BLOCKING, CRASH},
    };
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    std::vector<SoundLogEntry> heard = Sounds();
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].resourceId, expected[i].resourceId) << "sound " << i;
        EXPECT_EQ(heard[i].flags, expected[i].flags) << "sound " << i;
        EXPECT_EQ(heard[i].at, expected[i].at) << "sound " << i;
    }

    // The dialog appears only when the game-over cue has played to its end.
    const SoundLogEntry& gameOver = heard[6];
    EXPECT_GE(gameOver.length, GAME_OVER_CUE);
    ASSERT_GE(Host().CreationLog().size(), 2u);
    EXPECT_EQ(Host().CreationLog()[1].at, gameOver.at + gameOver.length);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CuesTest,
    ::testing::Values(ChoiceCase{Choice::PlayAgain,
                                 {{IDW_READY, CUE, CHOICE}, {IDW_GO, CUE, CHOICE + Ms(1500)}}},
                      ChoiceCase{Choice::MainMenu, {{IDW_MENU_MUSIC, LOOP, CHOICE + Ms(1)}}},
                      ChoiceCase{Choice::Quit, {}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
        switch (info.param.choice) {
            case Choice::PlayAgain:
                return std::string("PlayAgain");
            case Choice::MainMenu:
                return std::string("MainMenu");
            case Choice::Quit:
                break;
        }
        return std::string("Quit");
    });

}  // namespace
}  // namespace program_test
