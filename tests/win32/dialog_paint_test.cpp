// What the dialogs and the message box show: the face, the frame, the text, the buttons, the
// icon, read back from the pixels the host was given.
#include <functional>

#include "res/resource.h"
#include "tests/support/colours.h"
#include "tests/win32/dialog_fixture.h"
#include "win32/gdi/surface.h"
#include "win32/user/control_look.h"
#include "win32/user/window_internal.h"

using test_support::PixelIs;

namespace {

using dialog_test::CurrentDialog;
using dialog_test::DialogTest;
using dialog_test::kMillisecond;
using dialog_test::Script;

// The controls' own colours, as surface pixels.
using win32::PixelFromColorRef;
constexpr std::uint32_t kFace = PixelFromColorRef(win32::user::kDialogFace);
constexpr std::uint32_t kFrame = PixelFromColorRef(win32::user::kDialogFrame);
constexpr std::uint32_t kWhite = PixelFromColorRef(win32::user::kMessageBoxBody);
constexpr std::uint32_t kDefaultBorder = PixelFromColorRef(win32::user::kDefaultButtonBorder);
constexpr std::uint32_t kButtonFace = PixelFromColorRef(win32::user::kButtonFace);
constexpr std::uint32_t kButtonBorder = PixelFromColorRef(win32::user::kButtonBorder);
constexpr std::uint32_t kPressedFace = PixelFromColorRef(win32::user::kButtonPressedFace);

bool Dark(std::uint32_t p) {
    return ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
}
bool Blue(std::uint32_t p) {
    return (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 60;
}

int Count(const win32::Surface& s, RECT box, const std::function<bool(std::uint32_t)>& test) {
    int n = 0;
    for (LONG y = box.top; y < box.bottom; ++y) {
        for (LONG x = box.left; x < box.right; ++x) {
            n += s.Contains(x, y) && test(s.At(x, y));
        }
    }
    return n;
}

class DialogPaintTest : public DialogTest {
protected:
    const win32::Surface& Shown() {
        const win32::Surface* pixels = host->PresentedPixels(host->Surfaces().back());
        EXPECT_NE(pixels, nullptr);
        return pixels ? *pixels : empty_;
    }
    RECT ControlRect(HWND dialog, int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, id), &rect);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        return RECT{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x,
                    rect.bottom - origin.y};
    }
    win32::Surface empty_;
};

TEST_F(DialogPaintTest, TheHelpDialogShowsItsFaceFrameTextAndFocusedDefaultButton) {
    host->At(10 * kMillisecond, [&] {
        const win32::Surface& s = Shown();
        ASSERT_EQ(s.width, 424);
        EXPECT_TRUE(PixelIs(s, 0, 0, kFrame));
        EXPECT_TRUE(PixelIs(s, s.width - 1, s.height - 1, kFrame));
        EXPECT_TRUE(PixelIs(s, 5, 5, kFace));
        const RECT label = ControlRect(CurrentDialog(), 0xFFFF);
        EXPECT_GT(Count(s, label, Dark), 30) << "帮助";
        const RECT button = ControlRect(CurrentDialog(), IDC_HELP_OK);
        EXPECT_TRUE(PixelIs(s, button.left, (button.top + button.bottom) / 2, kDefaultBorder));
        EXPECT_TRUE(PixelIs(s, button.left + 1, (button.top + button.bottom) / 2, kDefaultBorder));
        EXPECT_GT(Count(s, button, Dark), 30) << "确定 and the focus dots";
        // Nothing but the face between the label and the button.
        EXPECT_EQ(Count(s, RECT{1, label.bottom + 2, s.width - 1, button.top - 2},
                        [](std::uint32_t p) { return p != kFace; }),
                  0);
        EndDialog(CurrentDialog(), 0);
    });
    Run(IDD_HELP);
}

TEST_F(DialogPaintTest, AButtonHeldDownIsDrawnPressed) {
    host->At(10 * kMillisecond, [&] {
        HWND button = GetDlgItem(CurrentDialog(), IDC_MAIN_MENU);
        const RECT rect = ControlRect(CurrentDialog(), IDC_MAIN_MENU);
        EXPECT_TRUE(PixelIs(Shown(), rect.left + 4, rect.top + 4, kButtonFace));
        EXPECT_TRUE(PixelIs(Shown(), rect.left, rect.top + 4, kButtonBorder));
        SendMessageA(button, WM_LBUTTONDOWN, 1, MAKELPARAM(4, 4));
        UpdateWindow(CurrentDialog());
        win32::user::PresentChangedSurfaces();
        EXPECT_TRUE(PixelIs(Shown(), rect.left + 4, rect.top + 4, kPressedFace));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    });
    Script().endIds = {IDC_MAIN_MENU};
    EXPECT_EQ(Run(IDD_GAME_OVER), IDC_MAIN_MENU);
}

TEST_F(DialogPaintTest, TheQuestionBoxShowsABlueIconOnWhiteAndButtonsOnGrey) {
    host->At(10 * kMillisecond, [&] {
        const win32::Surface& s = Shown();
        EXPECT_GT(Count(s, RECT{24, 20, 56, 60}, Blue), 400) << "the blue disc";
        EXPECT_GT(Count(s, RECT{24, 20, 56, 60}, [](std::uint32_t p) { return p == kWhite; }), 20)
            << "the question mark";
        EXPECT_TRUE(PixelIs(s, s.width - 3, 3, kWhite));
        EXPECT_TRUE(PixelIs(s, 3, s.height - 3, kFace));
        EXPECT_GT(Count(s, RECT{60, 0, s.width, 70}, Dark), 100) << "the question";
    });
    host->KeyAt(20 * kMillisecond, VK_RETURN);
    EXPECT_EQ(
        MessageBoxA(nullptr, "游戏正在运行, 确定退出吗?", "确认", MB_ICONQUESTION | MB_OKCANCEL),
        IDOK);
}

}  // namespace
