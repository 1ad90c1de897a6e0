// The game-over dialog as the program opens it: focus, banner, and only its buttons close it.
#include "app/screens.h"
#include "program_test.h"
#include "res/resource.h"
#include "view/board.h"
#include "view/menu.h"
#include "view/serpent.h"

namespace program_test {
namespace {

using GameOverDialogTest = ProgramTest;

constexpr Time CRASH = Tick(2);  // Up before the first step
constexpr Time OPEN = CRASH + GAME_OVER_CUE;

TEST_F(GameOverDialogTest, FocusOnPlayAgainBannerInPixelsAndEscLeavesItOpen) {
    HWND dialog = NULL;
    RunProgram([&] {
        ClickEntry(CLICK, MENU_START);
        Host().KeyAt(GO + Ms(100), VK_UP);
        At(OPEN + Ms(100), [&] {
            dialog = GetActiveWindow();
            ASSERT_NE(dialog, mainWindow);
            EXPECT_FALSE(IsWindowEnabled(mainWindow)) << "owned by the main window";
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PLAY_AGAIN));
            HWND banner = GetDlgItem(dialog, 0);
            ASSERT_NE(banner, nullptr);
            char text[32] = {};
            GetWindowTextA(banner, text, sizeof text);
            EXPECT_STREQ(text, "GAME OVER !");
            POINT origin = {0, 0};
            ClientToScreen(dialog, &origin);
            RECT place;
            GetWindowRect(banner, &place);
            EXPECT_EQ(place.left - origin.x, 25);
            EXPECT_EQ(place.top - origin.y, 50);
            EXPECT_EQ(place.right - place.left, 400);
            EXPECT_EQ(place.bottom - place.top, 50);
            // Behind the dialog the erasing repaint has left the board without the serpent.
            EXPECT_FALSE(AnyPixel({0, 0, 801, 601}, SERPENT_FILL));
            EXPECT_TRUE(PixelIs(5, 5, BRICK_FILL));
        });
        Host().KeyAt(OPEN + Ms(200), VK_ESCAPE);
        At(OPEN + Ms(300), [&] {
            EXPECT_TRUE(IsWindow(dialog));
            EXPECT_EQ(Screen(), PlayWndProc);
        });
        ChooseQuit(OPEN + Ms(400));
    });
}

}  // namespace
}  // namespace program_test
