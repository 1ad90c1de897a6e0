// What the dialogs and the message box show: the face, the frame, the text, the buttons, the
// icon, read back from the pixels the host was given.
#include <functional>

#include "res/resource.h"
#include "tests/support/colours.h"
#include "tests/win32/dialog_fixture.h"
#include "win32/host/surface.h"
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
// A COLORREF holds red in its low byte, while surface pixels hold it in bits 16 to 23, so the
// look's colours are converted before they are compared with pixels.
constexpr std::uint32_t kFace = PixelFromColorRef(win32::user::kDialogFace);
constexpr std::uint32_t kFrame = PixelFromColorRef(win32::user::kDialogFrame);
constexpr std::uint32_t kWhite = PixelFromColorRef(win32::user::kMessageBoxBody);
constexpr std::uint32_t kDefaultBorder = PixelFromColorRef(win32::user::kDefaultButtonBorder);
constexpr std::uint32_t kButtonFace = PixelFromColorRef(win32::user::kButtonFace);
constexpr std::uint32_t kButtonBorder = PixelFromColorRef(win32::user::kButtonBorder);
constexpr std::uint32_t kPressedFace = PixelFromColorRef(win32::user::kButtonPressedFace);

// Each channel must be below 90, so softened text edges still count: grey 89 passes and grey 90
// does not.
bool Dark(std::uint32_t p) {
    return ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
}
// Green is not looked at. White fails here because its red is 255.
bool Blue(std::uint32_t p) {
    return (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 60;
}

// The box is half-open like a RECT, so right and bottom are left out and an empty or inverted box
// counts 0.
int Count(const win32::Surface& s, RECT box, const std::function<bool(std::uint32_t)>& test) {
    int n = 0;
    for (LONG y = box.top; y < box.bottom; ++y) {
        for (LONG x = box.left; x < box.right; ++x) {
            // The bounds check comes first, so At is not reached for a point off the surface.
            n += s.Contains(x, y) && test(s.At(x, y));
        }
    }
    return n;
}

class DialogPaintTest : public DialogTest {
protected:
    // Reads the last surface in the host's list, so call it while the dialog or box is up. A
    // missing surface fails the test but still yields a valid reference, to the empty member.
    const win32::Surface& Shown() {
        const win32::Surface* pixels = host->PresentedPixels(host->Surfaces().back());
        EXPECT_NE(pixels, nullptr);
        return pixels ? *pixels : empty_;
    }
    // A control's place in the pixels the host shows.
    RECT ControlRect(HWND, int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(CurrentDialog(), id), &rect);
        // GetWindowRect answers in screen coordinates, so the surface's own corner is taken off: a
        // control at x 130 on a surface at x 100 lands in column 30.
        const RECT shown = host->SurfaceRect(host->Surfaces().back());
        return RECT{rect.left - shown.left, rect.top - shown.top, rect.right - shown.left,
                    rect.bottom - shown.top};
    }
    win32::Surface empty_;
};

TEST_F(DialogPaintTest, TheHelpDialogShowsItsFaceFrameTextAndFocusedDefaultButton) {
    // Scheduled before Run, because Run blocks until the dialog ends and this callback fires
    // inside that modal loop.
    host->At(10 * kMillisecond, [&] {
        // The modal frame goes around the 424 x 254 client: the host shows the window's rect, a
        // one-pixel line outside and two of face, then the client, all of it face.
        const win32::Surface& s = Shown();
        // A failed ASSERT leaves the callback before EndDialog, and the stop time set in SetUp
        // then ends the run.
        ASSERT_EQ(s.width, 424 + 6);
        ASSERT_EQ(s.height, 254 + 6);
        RECT outer{}, client{};
        GetWindowRect(CurrentDialog(), &outer);
        GetClientRect(CurrentDialog(), &client);
        EXPECT_EQ(client.right, 424);
        const RECT shown = host->SurfaceRect(host->Surfaces().back());
        EXPECT_EQ(shown.left, outer.left);
        EXPECT_EQ(shown.top, outer.top);
        EXPECT_EQ(shown.right, outer.right);
        EXPECT_EQ(shown.bottom, outer.bottom);
        // Depth 0 is the frame line, 1 and 2 the face around the client, 3 and 5 the client
        // itself. Each depth is probed near two opposite corners and at the middle of the top and
        // left sides.
        for (int i : {0, 1, 2, 3, 5}) {
            const std::uint32_t wanted = i == 0 ? kFrame : kFace;
            EXPECT_EQ(s.At(i, i), wanted) << i;
            EXPECT_EQ(s.At(s.width - 1 - i, s.height - 1 - i), wanted) << i;
            EXPECT_EQ(s.At(s.width / 2, i), wanted) << i;
            EXPECT_EQ(s.At(i, s.height / 2), wanted) << i;
        }
        // 0xFFFF is -1 as a 16-bit id, the customary one for static controls.
        const RECT label = ControlRect(CurrentDialog(), 0xFFFF);
        EXPECT_GT(Count(s, label, Dark), 30) << "帮助";
        const RECT button = ControlRect(CurrentDialog(), IDC_HELP_OK);
        // The default border is two pixels wide, so both columns are checked, at mid-height to
        // stay clear of the corners.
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

// The default-button look goes with the focus when an arrow moves it to another push button.
TEST_F(DialogPaintTest, TheDefaultLookFollowsTheArrows) {
    host->KeyAt(10 * kMillisecond, VK_RIGHT);
    // Ten milliseconds after the key, so the moved focus is already drawn.
    host->At(20 * kMillisecond, [&] {
        const win32::Surface& s = Shown();
        for (int id : {IDC_PLAY_AGAIN, IDC_MAIN_MENU, IDC_QUIT_GAME}) {
            const RECT button = ControlRect(CurrentDialog(), id);
            // Comparing the two conditions also proves that the other two buttons lack the border.
            EXPECT_EQ(s.At(button.left + 1, (button.top + button.bottom) / 2) == kDefaultBorder,
                      id == IDC_MAIN_MENU)
                << id;
        }
        EndDialog(CurrentDialog(), 0);
    });
    Run(IDD_GAME_OVER);
}

TEST_F(DialogPaintTest, AButtonHeldDownIsDrawnPressed) {
    host->At(10 * kMillisecond, [&] {
        HWND button = GetDlgItem(CurrentDialog(), IDC_MAIN_MENU);
        const RECT rect = ControlRect(CurrentDialog(), IDC_MAIN_MENU);
        EXPECT_TRUE(PixelIs(Shown(), rect.left + 4, rect.top + 4, kButtonFace));
        EXPECT_TRUE(PixelIs(Shown(), rect.left, rect.top + 4, kButtonBorder));
        // Sent straight to the button, in its own client coordinates; (4, 4) lies inside the
        // border.
        SendMessageA(button, WM_LBUTTONDOWN, 1, MAKELPARAM(4, 4));
        // Still inside the callback, so the repaint and the hand-over to the host are forced here;
        // otherwise Shown could read the old pixels.
        UpdateWindow(CurrentDialog());
        win32::user::PresentChangedSurfaces();
        EXPECT_TRUE(PixelIs(Shown(), rect.left + 4, rect.top + 4, kPressedFace));
        // Releasing inside the button completes the click, whose WM_COMMAND ends the dialog
        // through endIds.
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    });
    Script().endIds = {IDC_MAIN_MENU};
    EXPECT_EQ(Run(IDD_GAME_OVER), IDC_MAIN_MENU);
}

TEST_F(DialogPaintTest, TheQuestionBoxShowsABlueIconOnWhiteAndButtonsOnGrey) {
    host->At(10 * kMillisecond, [&] {
        // The message box does not run the recording procedure, so CurrentDialog stays null and
        // the places are fixed pixel boxes.
        const win32::Surface& s = Shown();
        EXPECT_GT(Count(s, RECT{24, 20, 56, 60}, Blue), 400) << "the blue disc";
        EXPECT_GT(Count(s, RECT{24, 20, 56, 60}, [](std::uint32_t p) { return p == kWhite; }), 20)
            << "the question mark";
        EXPECT_TRUE(PixelIs(s, s.width - 3, 3, kWhite));
        EXPECT_TRUE(PixelIs(s, 3, s.height - 3, kFace));
        // Starts at column 60, right of the icon's box, so the icon adds nothing to the text
        // count.
        EXPECT_GT(Count(s, RECT{60, 0, s.width, 70}, Dark), 100) << "the question";
    });
    // Return comes after the checks and presses the default button, which lets MessageBoxA return
    // IDOK.
    host->KeyAt(20 * kMillisecond, VK_RETURN);
    EXPECT_EQ(
        MessageBoxA(nullptr, "游戏正在运行, 确定退出吗?", "确认", MB_ICONQUESTION | MB_OKCANCEL),
        IDOK);
}

}  // namespace
