// However long the program runs, no GDI object and no device context is left behind: title
// paints and hovers, steps, level-ups and game-over dialogs all give back what they take.
#include "program_test.h"
#include "view/menu.h"
#include "win32/gdi/device_context.h"

namespace program_test {
namespace {

using GdiTest = ProgramTest;

struct Counts {
    int objects;
    int dcs;
};

Counts Now() {
    return {win32::gdi::LiveObjectCount(), win32::gdi::OpenDCCount()};
}

TEST_F(GdiTest, NothingAccumulatesOverPaintsHoversStepsAndDialogs) {
    Counts baseline = {-1, -1};
    std::vector<std::pair<Time, Counts>> samples;
    auto sample = [&](Time at) { At(at, [&, at] { samples.push_back({at, Now()}); }); };
    RunProgram([&] {
        At(Ms(10), [&] { baseline = Now(); });
        // The title: forty hovers over the four entries and ten repaints.
        Time at = Ms(20);
        for (int i = 0; i < 40; ++i, at += Ms(70)) {
            MoveClient(at, EntryPoint(1 + i % 4));
            if (i % 4 == 0) {
                At(at + Ms(1), [&] { InvalidateRect(mainWindow, NULL, TRUE); });
            }
        }
        sample(at);
        // Games: a level-up in the first, then each ends in the border and is played again.
        const Time click = at + Ms(100);
        const Time firstTick = click + Ms(2200);
        MoveClient(click - Ms(10), EntryPoint(1));
        ClickEntry(click, 1);
        At(firstTick + Ms(300), [] {
            gameState.score = 90;
            gameState.food = gameState.serpent.cells[0];
        });
        sample(firstTick + Ms(3001));
        Host().KeyAt(firstTick + Ms(3100), VK_UP);  // at (140, 20), thirteen steps after the reset
        // Up at (x, 20): steps to y 10 and 0, the third is blocked.
        Time crash = firstTick + Ms(3600);
        for (int game = 0; game < 4; ++game) {
            Time choice = crash + GAME_OVER_CUE + Ms(300);
            ChoosePlayAgain(choice);
            sample(choice + Ms(100));
            Host().KeyAt(choice + Ms(1600), VK_UP);  // before the first step from (10, 20)
            crash = choice + Ms(2100);
        }
        Time back = crash + GAME_OVER_CUE + Ms(300);
        ChooseMainMenu(back);
        sample(back + Ms(500));
        Host().StopAt(back + Ms(600));
    });
    ASSERT_GE(baseline.objects, 0);
    ASSERT_EQ(samples.size(), 7u);
    for (const auto& [at, counts] : samples) {
        EXPECT_EQ(counts.objects, baseline.objects) << "at " << at / Ms(1) << " ms";
        EXPECT_EQ(counts.dcs, baseline.dcs) << "at " << at / Ms(1) << " ms";
    }
    EXPECT_EQ(SoundsWith(Sounds(), BLOCKING).size(), 5u) << "five games, five crashes";
    EXPECT_EQ(SoundsWith(Sounds(), LOOP).size(), 2u) << "back on the title screen at the end";
}

}  // namespace
}  // namespace program_test
