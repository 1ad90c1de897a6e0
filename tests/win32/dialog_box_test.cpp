// DialogBoxParamA on the headless host: the dialog made from the program's templates, the focus
// after WM_INITDIALOG, the dialog manager's keys, clicks, the disabled owner, the nested loop
// and WM_QUIT, and no GDI object left behind.
#include <algorithm>
#include <string>

#include "res/resource.h"
#include "tests/win32/dialog_fixture.h"
#include "tests/win32/dialog_test_support.h"
#include "win32/kernel/resources.h"
#include "win32/user/window_internal.h"

namespace {

using dialog_test::CommandIds;
using dialog_test::CurrentDialog;
using dialog_test::DialogLog;
using dialog_test::DialogTest;
using dialog_test::kMillisecond;
using dialog_test::Script;

// The order counts: the template test compares it with the order of the dialog's children and
// clicks the last entry, the quit button, to end the dialog. Where the list serves as `endIds`,
// only membership matters.
const std::vector<int> kGameOverButtons = {IDC_PLAY_AGAIN, IDC_MAIN_MENU, IDC_QUIT_GAME};

// Two ways to fail before a window comes up: an id with no template, and the program's own
// template cut short. Both must give -1 and leave the owner as it was, enabled and the sole
// top-level window.
TEST_F(DialogTest, NoTemplateOrABrokenOneFailsWithMinusOne) {
    EXPECT_EQ(Run(999), -1);

    // Starts from the real template so that only the missing last 3 bytes set it apart. It is then
    // wrapped under the same type and id, so the same `Run` call finds the damaged copy.
    auto broken = dialog_test::ProgramResource(MAKEINTRESOURCEA(IDD_GAME_OVER), RT_DIALOG);
    broken.resize(broken.size() - 3);
    const auto file = dialog_test::ResFile({dialog_test::ResEntry(
        dialog_test::Ord(5), dialog_test::Ord(IDD_GAME_OVER), 0x0804, broken)});
    {
        // The inner block bounds the lifetime of `replaced`, and the checks after it run once it
        // is gone.
        win32::kernel::ScopedResourceFile replaced(file);
        EXPECT_EQ(Run(IDD_GAME_OVER), -1);
    }
    // Nothing clears the log between the two runs, so this one check covers both of them.
    EXPECT_TRUE(DialogLog().empty()) << "the procedure is never called";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(win32::user::TopLevelWindows().size(), 1u);
}

// Each template names its control's class by number instead of by string. The result tells the
// outcomes apart: 77 means the button was made and pressed, -1 means `DialogBoxParamA` gave up on
// the whole dialog, not just on the one control.
TEST_F(DialogTest, ClassesGivenAsOrdinalsMakeTheirControls) {
    const struct {
        WORD firstClass;
        INT_PTR result;
    } cases[] = {
        {0x0080, 77},  // a button: Enter presses it
        {0x0081, -1},  // an edit control, which the layer does not offer: no dialog
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstClass);
        Script().endIds = {77};
        // The key has to be scheduled before `Run`, which does not return until the dialog has
        // ended. The time is taken from `VirtualNow` because the same host, and so the same clock,
        // serves both cases.
        host->KeyAt(host->VirtualNow() + 10 * kMillisecond, VK_RETURN);
        const auto file = dialog_test::ResFile(
            {dialog_test::ResEntry(dialog_test::Ord(5), dialog_test::Ord(300), 0x0409,
                                   dialog_test::OrdinalClassTemplate(c.firstClass))});
        win32::kernel::ScopedResourceFile replaced(file);
        EXPECT_EQ(Run(300), c.result);
    }
}

// A horizontal dialog unit is a quarter of the font's average width and a vertical one an eighth
// of its height. For the game-over dialog 187 x 97 units give a client of 374 x 194 pixels, 380 x
// 200 with the frame, and so a top left corner at (322, 284) on the 1024 x 768 screen. The
// centring is on the screen, not on the owner.
TEST_F(DialogTest, TheDialogIsBuiltFromItsTemplateInDialogUnitsAndCentred) {
    const struct {
        int resource;
        SIZE client;  // dialog units in the template font's base units
        std::vector<int> ids;
    } cases[] = {
        // 12 pt "黑体": 16-pixel cells, 8 pixels average width.
        {IDD_HELP, {212 * 8 / 4, 127 * 16 / 8}, {0xFFFF, IDC_HELP_OK}},
        // "System": the 16-pixel system font.
        {IDD_GAME_OVER, {187 * 8 / 4, 97 * 16 / 8}, kGameOverButtons},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        // The last id is a button in both cases, so one click scheduled 10 ms after the checks
        // ends either dialog, and the result shows which button it was.
        Script().endIds = {c.ids.back()};
        host->At(host->VirtualNow() + 10 * kMillisecond, [&] {
            HWND dialog = CurrentDialog();
            EXPECT_TRUE(IsWindowVisible(dialog));
            // `WS_VISIBLE` is masked out on both sides, since the line above has already checked
            // visibility and the rest of the style must match the template exactly.
            EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)) & ~WS_VISIBLE,
                      0x800008C0u & ~WS_VISIBLE);
            RECT client{}, outer{};
            GetClientRect(dialog, &client);
            GetWindowRect(dialog, &outer);
            // The client keeps the template's size; the 3-pixel modal frame goes around it,
            // and the children keep their client coordinates.
            EXPECT_EQ(client.right, c.client.cx);
            EXPECT_EQ(client.bottom, c.client.cy);
            EXPECT_EQ(outer.right - outer.left, c.client.cx + 6);
            EXPECT_EQ(outer.bottom - outer.top, c.client.cy + 6);
            EXPECT_EQ(outer.left, (1024 - c.client.cx - 6) / 2);
            EXPECT_EQ(outer.top, (768 - c.client.cy - 6) / 2);
            POINT corner{0, 0};
            ClientToScreen(dialog, &corner);
            EXPECT_EQ(corner.x, outer.left + 3);
            EXPECT_EQ(corner.y, outer.top + 3);
            EXPECT_EQ(GetParent(dialog), owner);
            std::vector<int> ids;
            for (HWND child : win32::user::ChildWindows(dialog)) {
                ids.push_back(GetDlgCtrlID(child));
                EXPECT_NE(SendMessageA(child, WM_GETFONT, 0, 0), 0) << "the dialog's font is set";
            }
            // Compares the order as well as the ids: the children must come in the order in which
            // the template lists them. 0xFFFF is the help text's id, read back as a positive
            // number.
            EXPECT_EQ(ids, c.ids);
        });
        ClickControlAt(host->VirtualNow() + 20 * kMillisecond, c.ids.back());
        EXPECT_EQ(Run(c.resource), c.ids.back());
    }
}

// The frame is no part of the client: a press on it reaches no window procedure, one a pixel
// further in reaches the dialog at client (0, 0).
TEST_F(DialogTest, APressOnTheModalFrameIsNoClientClick) {
    // Counts the presses the dialog procedure itself was sent. It reads the log afresh at each
    // call, so the same lambda serves before and after the second click.
    auto presses = [] {
        return std::count_if(
            DialogLog().begin(), DialogLog().end(),
            [](const dialog_test::DialogEvent& e) { return e.message == WM_LBUTTONDOWN; });
    };
    // The clicks are scheduled from inside an event because the dialog's position can be read only
    // once it is up. Each count is taken 4 or 5 ms after its click, which gives the press time to
    // arrive.
    host->At(10 * kMillisecond, [&] {
        RECT outer{};
        GetWindowRect(CurrentDialog(), &outer);
        // 2 pixels in is still within the 3-pixel frame; the later click at 3, 3 is the first
        // client pixel.
        host->ClickAt(11 * kMillisecond, outer.left + 2, outer.top + 40);
        host->At(15 * kMillisecond, [&] { EXPECT_EQ(presses(), 0); });
        host->ClickAt(20 * kMillisecond, outer.left + 3, outer.top + 3);
        host->At(25 * kMillisecond, [&] {
            EXPECT_EQ(presses(), 1);
            EndDialog(CurrentDialog(), 1);
        });
    });
    EXPECT_EQ(Run(IDD_GAME_OVER), 1);
}

// Checks the scaling of positions and sizes. The first button's left edge at 38 pixels is 19
// units, its top at 140 is 70 units, and its 74 x 28 pixels are 37 x 14 units.
TEST_F(DialogTest, TheControlsLieWhereTheTemplateSaysInPixels) {
    Script().endIds = {IDC_QUIT_GAME};
    host->At(10 * kMillisecond, [&] {
        // x = du * 8 / 4, y = du * 16 / 8 in the system font.
        const struct {
            int id;
            RECT rect;
            const char* text;
        } controls[] = {
            {IDC_PLAY_AGAIN, {38, 140, 112, 168}, "再来一局"},
            {IDC_MAIN_MENU, {148, 140, 222, 168}, "回主界面"},
            {IDC_QUIT_GAME, {260, 140, 334, 168}, "退出游戏"},
        };
        POINT origin{0, 0};
        // `GetWindowRect` answers in screen coordinates, so the client origin is taken off each
        // edge before comparing with the template's values.
        ClientToScreen(CurrentDialog(), &origin);
        for (const auto& c : controls) {
            HWND control = GetDlgItem(CurrentDialog(), c.id);
            RECT rect{};
            GetWindowRect(control, &rect);
            EXPECT_EQ(rect.left - origin.x, c.rect.left);
            EXPECT_EQ(rect.top - origin.y, c.rect.top);
            EXPECT_EQ(rect.right - origin.x, c.rect.right);
            EXPECT_EQ(rect.bottom - origin.y, c.rect.bottom);
            char text[32] = {};
            GetWindowTextA(control, text, sizeof text);
            EXPECT_STREQ(text, c.text);
            // No button reports itself as the default one, not even the one with the focus. The
            // test of Enter with the focus on no button relies on this dialog having no default.
            EXPECT_EQ(SendMessageA(control, WM_GETDLGCODE, 0, 0),
                      DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
        }
        EndDialog(CurrentDialog(), IDC_QUIT_GAME);
    });
    EXPECT_EQ(Run(IDD_GAME_OVER), IDC_QUIT_GAME);
}

// The middle case is the telling one: the procedure focuses the quit button, yet its TRUE answer
// hands the focus back to the first tab stop. With FALSE the same choice is kept.
TEST_F(DialogTest, TheFocusGoesToTheFirstTabStopOnlyWhenInitDialogSaysSo) {
    const struct {
        BOOL answer;
        int procedureFocus;
        int expectedFocus;
    } cases[] = {
        {TRUE, 0, IDC_PLAY_AGAIN},
        {TRUE, IDC_QUIT_GAME, IDC_PLAY_AGAIN},  // TRUE: the system moves it to the first
        {FALSE, IDC_QUIT_GAME, IDC_QUIT_GAME},  // FALSE: the procedure's choice stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedFocus);
        // The empty `endIds` means no command can end the dialog, so the `EndDialog` in the event
        // does. The log is cleared as well, because `front()` would otherwise be the first message
        // of the previous case's dialog.
        Script() = {c.answer, c.procedureFocus, {}};
        DialogLog().clear();
        host->At(host->VirtualNow() + 10 * kMillisecond, [&] {
            EXPECT_EQ(GetFocus(), GetDlgItem(CurrentDialog(), c.expectedFocus));
            EXPECT_EQ(GetActiveWindow(), CurrentDialog());
            // WM_INITDIALOG came first, naming the first tab stop.
            ASSERT_FALSE(DialogLog().empty());
            EXPECT_EQ(DialogLog().front().message, static_cast<UINT>(WM_INITDIALOG));
            EXPECT_EQ(DialogLog().front().wParam,
                      reinterpret_cast<WPARAM>(GetDlgItem(CurrentDialog(), IDC_PLAY_AGAIN)));
            EndDialog(CurrentDialog(), 5);
        });
        EXPECT_EQ(Run(IDD_GAME_OVER), 5);
    }
}

// One row is one run of a dialog. In each row the last command is also the result, as that command
// is the one that ends the dialog; earlier ones must leave it open.
struct KeyCase {
    const char* what;
    int resource;
    int initFocusId;             // 0: as the system puts it
    std::vector<unsigned> keys;  // VK_SHIFT toggles Shift (down, then up the next time)
    std::vector<int> commands;   // WM_COMMAND ids the procedure sees
    INT_PTR result;
};

// The focus is not read directly but shown by which button Enter or Space then presses. In "Shift
// is let go", Shift+Tab wraps from the first button to quit, and the plain Tab after it wraps
// forward to the first again.
TEST_F(DialogTest, TheDialogManagerKeys) {
    // clang-format off
    const std::vector<KeyCase> cases = {
        {"Enter presses the focused button", IDD_GAME_OVER, 0, {VK_RETURN}, {IDC_PLAY_AGAIN}, IDC_PLAY_AGAIN},
        {"Tab moves on", IDD_GAME_OVER, 0, {VK_TAB, VK_RETURN}, {IDC_MAIN_MENU}, IDC_MAIN_MENU},
        {"Tab twice", IDD_GAME_OVER, 0, {VK_TAB, VK_TAB, VK_RETURN}, {IDC_QUIT_GAME}, IDC_QUIT_GAME},
        {"Tab wraps", IDD_GAME_OVER, 0, {VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, {IDC_PLAY_AGAIN}, IDC_PLAY_AGAIN},
        {"Shift+Tab goes back and wraps", IDD_GAME_OVER, 0, {VK_SHIFT, VK_TAB, VK_SHIFT, VK_RETURN},
         {IDC_QUIT_GAME}, IDC_QUIT_GAME},
        {"Shift is let go", IDD_GAME_OVER, 0, {VK_SHIFT, VK_TAB, VK_SHIFT, VK_TAB, VK_RETURN},
         {IDC_PLAY_AGAIN}, IDC_PLAY_AGAIN},
        {"Space presses the focused button", IDD_GAME_OVER, 0, {VK_TAB, VK_SPACE}, {IDC_MAIN_MENU}, IDC_MAIN_MENU},
        {"Esc sends IDCANCEL and the dialog stays", IDD_GAME_OVER, 0, {VK_ESCAPE, VK_ESCAPE, VK_RETURN},
         {IDCANCEL, IDCANCEL, IDC_PLAY_AGAIN}, IDC_PLAY_AGAIN},
        // The three buttons are one group: the arrows move among them and wrap.
        {"Right moves on", IDD_GAME_OVER, 0, {VK_RIGHT, VK_RETURN}, {IDC_MAIN_MENU}, IDC_MAIN_MENU},
        {"Down twice", IDD_GAME_OVER, 0, {VK_DOWN, VK_DOWN, VK_RETURN}, {IDC_QUIT_GAME}, IDC_QUIT_GAME},
        {"Right wraps", IDD_GAME_OVER, 0, {VK_RIGHT, VK_DOWN, VK_RIGHT, VK_RETURN}, {IDC_PLAY_AGAIN},
         IDC_PLAY_AGAIN},
        {"Left wraps back", IDD_GAME_OVER, 0, {VK_LEFT, VK_RETURN}, {IDC_QUIT_GAME}, IDC_QUIT_GAME},
        {"Up goes back", IDD_GAME_OVER, 0, {VK_RIGHT, VK_RIGHT, VK_UP, VK_RETURN}, {IDC_MAIN_MENU},
         IDC_MAIN_MENU},
        {"Space after an arrow", IDD_GAME_OVER, 0, {VK_LEFT, VK_SPACE}, {IDC_QUIT_GAME}, IDC_QUIT_GAME},
        {"the help dialog's button", IDD_HELP, 0, {VK_RETURN}, {IDC_HELP_OK}, IDC_HELP_OK},
        {"the arrows pass over the help dialog's text", IDD_HELP, 0, {VK_RIGHT, VK_LEFT, VK_RETURN},
         {IDC_HELP_OK}, IDC_HELP_OK},
        {"Enter off the buttons presses the default button", IDD_HELP, 0xFFFF, {VK_RETURN}, {IDC_HELP_OK},
         IDC_HELP_OK},
    };
    // clang-format on
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that names a focus control must answer FALSE, or the system would move the focus
        // to the first tab stop. IDCANCEL is left out of the ending ids so that Esc is logged
        // without closing the dialog. IDOK is in, so an Enter that falls back to it ends the run
        // and shows up as a wrong result.
        Script() = {c.initFocusId ? FALSE : TRUE,
                    c.initFocusId,
                    {IDC_HELP_OK, IDC_PLAY_AGAIN, IDC_MAIN_MENU, IDC_QUIT_GAME, IDOK}};
        DialogLog().clear();
        win32::host::Time at = host->VirtualNow() + 10 * kMillisecond;
        bool shift = false;
        for (unsigned key : c.keys) {
            at += 10 * kMillisecond;
            if (key == VK_SHIFT) {
                // A row has to name `VK_SHIFT` an even number of times. The host lives on into the
                // next row while `shift` starts again at false, so a Shift left down would turn
                // that row's Tab around.
                shift ? host->KeyUpAt(at, VK_SHIFT) : host->KeyDownAt(at, VK_SHIFT);
                shift = !shift;
            } else {
                host->KeyAt(at, key);
            }
        }
        EXPECT_EQ(Run(c.resource), c.result);
        EXPECT_EQ(CommandIds(), c.commands);
    }
}

// A WS_GROUP control starts a new group; the arrows stay inside the focused control's group and
// pass over disabled and hidden controls.
TEST_F(DialogTest, TheArrowsStayInTheirGroupAndSkipWhatCannotTakeTheFocus) {
    // With no ending ids, the `EndDialog` at 120 ms ends the run, and a button pressed by mistake
    // appears only in the log checked at the end.
    Script().endIds = {};
    // Schedules a key and, 2 ms later, a look at the focus. The check copies its captures, because
    // it runs long after `press` has returned and its parameters are gone. The calls build on each
    // other: each starts from the focus the one before it left.
    auto press = [&](win32::host::Time at, unsigned key, int focusedAfter, const char* what) {
        host->KeyAt(at, key);
        host->At(at + 2 * kMillisecond,
                 [=] { EXPECT_EQ(GetFocus(), GetDlgItem(CurrentDialog(), focusedAfter)) << what; });
    };
    host->At(10 * kMillisecond, [&] {
        HWND dialog = CurrentDialog();
        EnableWindow(GetDlgItem(dialog, IDC_MAIN_MENU), FALSE);
    });
    press(20 * kMillisecond, VK_RIGHT, IDC_QUIT_GAME, "over the disabled button");
    press(30 * kMillisecond, VK_RIGHT, IDC_PLAY_AGAIN, "wrapping");
    host->At(40 * kMillisecond, [&] {
        HWND dialog = CurrentDialog();
        EnableWindow(GetDlgItem(dialog, IDC_MAIN_MENU), TRUE);
        ShowWindow(GetDlgItem(dialog, IDC_QUIT_GAME), SW_HIDE);
    });
    // From the first button Left would wrap to quit; as that is hidden, the search goes on to the
    // main menu button, enabled again just before.
    press(50 * kMillisecond, VK_LEFT, IDC_MAIN_MENU, "over the hidden button");
    host->At(60 * kMillisecond, [&] {
        HWND dialog = CurrentDialog();
        ShowWindow(GetDlgItem(dialog, IDC_QUIT_GAME), SW_SHOW);
        HWND quit = GetDlgItem(dialog, IDC_QUIT_GAME);
        // Adds the group bit to the style the button already has. Nothing else changes, so the
        // same keys now meet a boundary in front of quit.
        SetWindowLongA(quit, GWL_STYLE, GetWindowLongA(quit, GWL_STYLE) | WS_GROUP);
    });
    // Now {play again, main menu} and {quit} are two groups.
    press(70 * kMillisecond, VK_RIGHT, IDC_PLAY_AGAIN, "the first group wraps before quit");
    press(80 * kMillisecond, VK_RIGHT, IDC_MAIN_MENU, "and on");
    // The focus is set by hand since the arrows can no longer cross from the first group into this
    // one.
    host->At(90 * kMillisecond, [&] { SetFocus(GetDlgItem(CurrentDialog(), IDC_QUIT_GAME)); });
    press(100 * kMillisecond, VK_DOWN, IDC_QUIT_GAME, "a group of one keeps the focus");
    press(110 * kMillisecond, VK_UP, IDC_QUIT_GAME, "backwards too");
    host->At(120 * kMillisecond, [&] { EndDialog(CurrentDialog(), 7); });
    EXPECT_EQ(Run(IDD_GAME_OVER), 7);
    // Moving with the arrows must only move the focus, never press the button arrived at.
    EXPECT_TRUE(CommandIds().empty());
}

TEST_F(DialogTest, EnterWithTheFocusOnNoButtonAndNoDefaultSendsIdOk) {
    // IDOK is the sole ending id, so an Enter that pressed one of the buttons instead would not
    // end the dialog with the expected result.
    Script() = {FALSE, 0, {IDOK}};
    host->At(10 * kMillisecond, [&] {
        // The dialog hands its own focus on to its first tab stop, as the platform does.
        SetFocus(CurrentDialog());
        EXPECT_EQ(GetFocus(), GetDlgItem(CurrentDialog(), IDC_PLAY_AGAIN));
    });
    host->At(15 * kMillisecond, [&] {
        // The focus on a control that is not a button.
        HWND banner = CreateWindowExA(0, "static", "banner", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                      CurrentDialog(), nullptr, nullptr, nullptr);
        // The focus must leave the buttons before Enter comes at 20 ms: on a button, Enter would
        // press that button. The static control is made here because this template holds only
        // buttons.
        SetFocus(banner);
        EXPECT_EQ(GetFocus(), banner);
    });
    host->KeyAt(20 * kMillisecond, VK_RETURN);
    EXPECT_EQ(Run(IDD_GAME_OVER), IDOK);
    EXPECT_EQ(CommandIds(), std::vector<int>{IDOK});
}

// The first event sends the mouse messages straight to the button, in its own coordinates, so x =
// -20 lies left of it. The real click that follows goes through the host and ends the dialog.
TEST_F(DialogTest, AClickIsMouseUpOverTheButtonItWentDownOn) {
    Script().endIds = kGameOverButtons;
    host->At(10 * kMillisecond, [&] {
        HWND button = GetDlgItem(CurrentDialog(), IDC_MAIN_MENU);
        // Down on the button: pressed, and the focus comes to it.
        SendMessageA(button, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
        // Off the button with the mouse held: no longer pressed; back on: pressed again.
        SendMessageA(button, WM_MOUSEMOVE, 1, MAKELPARAM(-20, 5));
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS);
        SendMessageA(button, WM_MOUSEMOVE, 1, MAKELPARAM(6, 6));
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
        // Released off the button: no click.
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(-20, 5));
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS);
        // All three buttons are ending ids, so a click counted here by mistake would also close
        // the dialog with the main menu's id.
        EXPECT_TRUE(CommandIds().empty());
    });
    ClickControlAt(20 * kMillisecond, IDC_QUIT_GAME);
    EXPECT_EQ(Run(IDD_GAME_OVER), IDC_QUIT_GAME);
    EXPECT_EQ(CommandIds(), std::vector<int>{IDC_QUIT_GAME});
    // The click's WM_COMMAND names the button.
    for (const auto& e : DialogLog()) {
        if (e.message == WM_COMMAND) {
            EXPECT_EQ(HIWORD(e.wParam), BN_CLICKED);
        }
    }
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndItsTimerGoesOn) {
    Script().endIds = {IDC_HELP_OK};
    // Set before the dialog opens, so its ticks can reach `OwnerProc` only through the dialog's
    // nested loop. In 1000 ms a 100 ms timer comes due ten times; asking for 9 allows for the tick
    // that falls at the very moment of the check.
    SetTimer(owner, 1, 100, nullptr);
    host->At(1000 * kMillisecond, [&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_GE(dialog_test::OwnerTimerTicks(), 9);
    });
    // Clicks on the disabled owner reach nothing.
    host->ClickAt(1100 * kMillisecond, 300, 300);
    host->KeyAt(1200 * kMillisecond, VK_RETURN);
    EXPECT_EQ(Run(IDD_HELP), IDC_HELP_OK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // `CurrentDialog()` is set at WM_INITDIALOG and not cleared when the window goes, so it still
    // holds the old handle to ask about.
    EXPECT_FALSE(IsWindow(CurrentDialog()));
    // The dialog procedure saw its window go: WM_DESTROY, then WM_NCDESTROY last.
    ASSERT_GE(DialogLog().size(), 2u);
    EXPECT_EQ(DialogLog()[DialogLog().size() - 2].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(DialogLog().back().message, static_cast<UINT>(WM_NCDESTROY));
}

// A quit on its own ends the dialog with 0. When `EndDialog` came first, its result stands, though
// the quit is posted in the same event. Either way WM_QUIT must still be there for the caller's
// loop, with its exit code.
TEST_F(DialogTest, QuitDuringTheDialogEndsItAndReachesTheOuterLoop) {
    const struct {
        bool endFirst;
        INT_PTR result;
    } cases[] = {{false, 0}, {true, IDC_MAIN_MENU}};
    for (const auto& c : cases) {
        host->At(host->VirtualNow() + 10 * kMillisecond, [&] {
            if (c.endFirst) {
                EndDialog(CurrentDialog(), IDC_MAIN_MENU);
            }
            PostQuitMessage(7);
        });
        EXPECT_EQ(Run(IDD_GAME_OVER), c.result);
        EXPECT_TRUE(IsWindowEnabled(owner));
        MSG message{};
        // Removing the message also clears the way for the next case, whose dialog would otherwise
        // meet this WM_QUIT at once.
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(message.wParam, 7u);
    }
}

TEST_F(DialogTest, EndDialogRefusesAWindowThatIsNoDialog) {
    EXPECT_FALSE(EndDialog(owner, 1));
    EXPECT_FALSE(EndDialog(nullptr, 1));
}

// A procedure that, like the game-over dialog, adds a banner with a font of its own and frees
// the font at WM_NCDESTROY.
INT_PTR CALLBACK BannerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Kept between messages, from WM_INITDIALOG to WM_NCDESTROY. There is one handle for all
    // dialogs, so the procedure serves one dialog at a time.
    static HFONT font = nullptr;
    switch (message) {
        case WM_INITDIALOG: {
            LOGFONTA logFont{};
            logFont.lfHeight = 50;
            logFont.lfWidth = 30;
            font = CreateFontIndirectA(&logFont);
            HWND banner = CreateWindowExA(0, "static", "GAME OVER !", WS_CHILD | WS_VISIBLE, 25, 50,
                                          400, 50, dialog, nullptr, nullptr, nullptr);
            // The control uses the font without owning it, so deleting it remains the procedure's
            // task.
            SendMessageA(banner, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
            return TRUE;
        }
        case WM_COMMAND:
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case WM_NCDESTROY:
            // By WM_NCDESTROY the child windows are already destroyed, so the banner no longer
            // uses the font. At WM_DESTROY it would still exist.
            DeleteObject(font);
            font = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

TEST_F(DialogTest, ManyDialogsLeaveNoGdiObjectBehind) {
    // Taken once, with the owner already up, and compared after each round, so even one object
    // left by one dialog fails the test in that round.
    const int objects = win32::gdi::LiveObjectCount();
    for (int i = 0; i < 20; ++i) {
        const int resource = i % 2 ? IDD_HELP : IDD_GAME_OVER;
        // Tab then Space gives a different button in each dialog: in the game-over one the focus
        // moves on to the main menu, in the help one it comes back to the only button. The banner
        // has no `WS_TABSTOP`, so Tab passes it by.
        host->KeyAt(host->VirtualNow() + 50 * kMillisecond, VK_TAB);
        host->KeyAt(host->VirtualNow() + 100 * kMillisecond, VK_SPACE);
        // Called directly because `Run` always passes the recording procedure.
        const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr),
                                               MAKEINTRESOURCEA(resource), owner, BannerDlgProc, 0);
        EXPECT_EQ(result, resource == IDD_HELP ? IDC_HELP_OK : IDC_MAIN_MENU);
        EXPECT_EQ(win32::gdi::LiveObjectCount(), objects);
        EXPECT_EQ(win32::gdi::OpenDCCount(), 0);
    }
}

}  // namespace
