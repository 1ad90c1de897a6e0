// The program where the machine fails it: a box or a dialog the display will not make, memory
// that runs out. Where the platform's call has a failure to give, the game gets it and does
// what it does with it; where nothing can go on, the program ends with one line.
#include <new>

#include "app/screens.h"
#include "program_test.h"
#include "view/menu.h"
#include "win32/report.h"

namespace program_test {
namespace {

CellPos Head() {
    return gameState.serpent.cells[0];
}

class WindowsRefused : public ProgramTest {
protected:
    // From the `first`-th window on (1: the main window), the display makes none.
    void RefuseWindowsFrom(int first) {
        win32::host::HeadlessOptions options;
        options.surfacesFailFrom = first;
        host = &win32::host::InstallHeadless(options);
    }
};

// MessageBoxA returns 0, which is not IDOK: the game goes on, and keys go to it.
TEST_F(WindowsRefused, AnEscBoxThatCannotBeShownLeavesTheGamePlaying) {
    RefuseWindowsFrom(2);
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(BetweenTicks(1), VK_ESCAPE);
        Host().KeyAt(BetweenTicks(1) + Ms(50), VK_UP);
        At(BetweenTicks(1) + Ms(60), [&] {
            EXPECT_EQ(GetActiveWindow(), mainWindow) << "no box";
            EXPECT_EQ(gameState.serpent.heading, DIR_UP) << "the key went to the game";
        });
        At(AfterTick(2), [&] {
            EXPECT_EQ(Screen(), PlayWndProc);
            EXPECT_EQ(Head().x, 40);
            EXPECT_EQ(Head().y, 10);
        });
        Host().StopAt(BetweenTicks(2));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Host().Surfaces().size(), 0u);
}

// DialogBoxParamA returns -1: the playing screen stays up without a step timer, the main window
// enabled, and the program can still be closed.
TEST_F(WindowsRefused, AGameOverDialogThatCannotBeMadeLeavesTheBoardUp) {
    RefuseWindowsFrom(2);
    constexpr Time kCrash = Tick(2);
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(GO + Ms(100), VK_UP);
        At(kCrash + GAME_OVER_CUE + Ms(100), [&] {
            EXPECT_EQ(Screen(), PlayWndProc);
            EXPECT_TRUE(IsWindowEnabled(mainWindow));
            EXPECT_EQ(GetActiveWindow(), mainWindow);
        });
        const CellPos* crashedAt = &gameState.serpent.cells[0];
        At(kCrash + GAME_OVER_CUE + Ms(1000),
           [crashedAt] { EXPECT_EQ(crashedAt->y, 0) << "no more steps"; });
        Host().CloseAt(kCrash + GAME_OVER_CUE + Ms(1100));
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(Host().StoppedByLimit());
}

// The help dialog's result is ignored: the title stays, its hover goes on, and a game starts.
TEST_F(WindowsRefused, AHelpDialogThatCannotBeMadeLeavesTheTitleUp) {
    RefuseWindowsFrom(2);
    RunProgram([&] {
        ClickEntry(Ms(500), MENU_HELP);
        At(Ms(600), [&] {
            EXPECT_EQ(GetActiveWindow(), mainWindow) << "no dialog";
            EXPECT_TRUE(IsWindowEnabled(mainWindow));
        });
        MoveClient(Ms(700), EntryPoint(MENU_QUIT));
        At(Ms(900), [] { EXPECT_EQ(highlightedEntry, MENU_QUIT) << "hover tracking runs"; });
        ClickEntry(CLICK, MENU_START);
        At(AfterTick(0), [&] { EXPECT_EQ(Screen(), PlayWndProc); });
        Host().StopAt(BetweenTicks(0));
    });
}

// PlaySoundA with no memory for the sound returns FALSE, and the game plays on without it.
TEST_F(ProgramTest, ASoundWithNoMemoryForItIsNotPlayedAndTheGamePlaysOn) {
    Host().OnSound([](const win32::host::SoundRequest&) { throw std::bad_alloc(); });
    const int code = RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        At(AfterTick(1), [&] {
            EXPECT_EQ(Screen(), PlayWndProc);
            EXPECT_EQ(Head().x, 40);
        });
        Host().StopAt(BetweenTicks(1));
    });
    EXPECT_EQ(code, 0);
}

// Memory running out where no call has a failure to give: through the game's window
// procedures and the message loop to the program's edge, and there one line and exit code 1,
// never an abort.
TEST_F(ProgramTest, WhereNothingCanGoOnOutOfMemoryEndsTheProgramWithOneLine) {
    auto run = [&] {
        return win32::EndingOnOutOfMemory([&] {
            return RunProgram([&] {
                ClickEntry(CLICK, MENU_START);
                At(AfterTick(1), [] { throw std::bad_alloc(); });
            });
        });
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), "^korvel: out of memory\n$");
}

}  // namespace
}  // namespace program_test
