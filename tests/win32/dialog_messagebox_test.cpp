// MessageBoxA on the headless host: answers by key, click and close box; the owner disabled
// only when there is one; what the box looks like.
#include "tests/win32/dialog_fixture.h"
#include "win32/kernel/codepage.h"
#include "win32/user/window_internal.h"

namespace {

using dialog_test::DialogTest;
using dialog_test::kMillisecond;
using win32::host::Time;

// The tests queue input and checks on the host's virtual clock first and then call MessageBoxA,
// which runs its own message loop until the box is answered. A callback queued with host->At
// therefore runs while the box is open and finds it through Box(). Script and Click turn an Answer
// into timed key, mouse or close events. Once the call has returned, the tests look at the result
// and at what the box left behind: windows, GDI objects, DCs, the owner's enabled state and the
// activation.
constexpr char kQuestion[] = "游戏正在运行, 确定退出吗?";
constexpr char kCaption[] = "确认";

// Tab, Right and Left only move the focus; the second key in such a name presses the button that
// then has it.
enum class Answer {
    Enter,
    Escape,
    TabEnter,
    TabSpace,
    RightEnter,
    LeftSpace,
    ClickOk,
    ClickCancel,
    CloseBox
};

class MessageBoxTest : public DialogTest {
protected:
    // The box is the active window while it is open.
    static HWND Box() { return GetActiveWindow(); }

    // The button's rectangle is looked up inside the callback because the box does not exist yet
    // when the click is scripted. If the lookup fails, the ASSERT leaves only the lambda and no
    // click is queued.
    void Click(Time at, int id) {
        host->At(at, [this, at, id] {
            RECT rect{};
            ASSERT_TRUE(GetWindowRect(GetDlgItem(Box(), id), &rect));
            // GetWindowRect gives screen coordinates, so the click point is the button's centre on
            // the screen. It is queued a millisecond after the callback's own time so that it
            // still lies ahead.
            host->ClickAt(at + kMillisecond, (rect.left + rect.right) / 2,
                          (rect.top + rect.bottom) / 2);
        });
    }

    // Call this before MessageBoxA: once the box is open, control does not come back to the test
    // until an answer has arrived.
    void Script(Answer answer) {
        // Host times are absolute, so the base is the present virtual time. A fixed 100 ms would
        // no longer lie ahead after the first case of a table.
        const Time at = host->VirtualNow() + 100 * kMillisecond;
        switch (answer) {
            case Answer::Enter:
                host->KeyAt(at, VK_RETURN);
                break;
            case Answer::Escape:
                host->KeyAt(at, VK_ESCAPE);
                break;
            case Answer::TabEnter:
                host->KeyAt(at, VK_TAB);
                host->KeyAt(at + 10 * kMillisecond, VK_RETURN);
                break;
            case Answer::TabSpace:
                host->KeyAt(at, VK_TAB);
                host->KeyAt(at + 10 * kMillisecond, VK_SPACE);
                break;
            case Answer::RightEnter:
                host->KeyAt(at, VK_RIGHT);
                host->KeyAt(at + 10 * kMillisecond, VK_RETURN);
                break;
            case Answer::LeftSpace:
                host->KeyAt(at, VK_LEFT);
                host->KeyAt(at + 10 * kMillisecond, VK_SPACE);
                break;
            case Answer::ClickOk:
                Click(at, IDOK);
                break;
            case Answer::ClickCancel:
                Click(at, IDCANCEL);
                break;
            case Answer::CloseBox:
                host->CloseAt(at);
                break;
        }
    }
};

TEST_F(MessageBoxTest, AnswersByKeyClickAndCloseBox) {
    // The same keys are tried with one button and with two: TabSpace gives IDCANCEL in an
    // MB_OKCANCEL box but IDOK in an MB_OK box, where the focus has nowhere else to go.
    const struct {
        const char* what;
        UINT type;
        Answer answer;
        int expected;
    } cases[] = {
        {"Enter is OK", MB_OKCANCEL | MB_ICONQUESTION, Answer::Enter, IDOK},
        {"Esc is Cancel", MB_OKCANCEL | MB_ICONQUESTION, Answer::Escape, IDCANCEL},
        {"Tab to Cancel, Enter", MB_OKCANCEL | MB_ICONQUESTION, Answer::TabEnter, IDCANCEL},
        {"Tab to Cancel, Space", MB_OKCANCEL | MB_ICONQUESTION, Answer::TabSpace, IDCANCEL},
        {"Right to Cancel, Enter", MB_OKCANCEL | MB_ICONQUESTION, Answer::RightEnter, IDCANCEL},
        {"Left wraps to Cancel, Space", MB_OKCANCEL, Answer::LeftSpace, IDCANCEL},
        {"click OK", MB_OKCANCEL | MB_ICONQUESTION, Answer::ClickOk, IDOK},
        {"click Cancel", MB_OKCANCEL | MB_ICONQUESTION, Answer::ClickCancel, IDCANCEL},
        {"close box is Cancel", MB_OKCANCEL, Answer::CloseBox, IDCANCEL},
        {"OK alone: Enter", MB_OK | MB_ICONERROR, Answer::Enter, IDOK},
        {"OK alone: Esc is OK", MB_OK | MB_ICONERROR, Answer::Escape, IDOK},
        {"OK alone: close box is OK", MB_OK | MB_ICONERROR, Answer::CloseBox, IDOK},
        {"OK alone: Tab stays on OK", MB_OK, Answer::TabSpace, IDOK},
        {"OK alone: the arrows stay on OK", MB_OK | MB_ICONERROR, Answer::LeftSpace, IDOK},
    };
    // Taken once before the loop, so an object leaked by one case also fails the cases after it.
    const int objects = win32::gdi::LiveObjectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Script(c.answer);
        EXPECT_EQ(MessageBoxA(nullptr, kQuestion, kCaption, c.type), c.expected);
        // The one window left is the fixture's owner.
        EXPECT_EQ(win32::user::TopLevelWindows().size(), 1u) << "the box is gone";
        EXPECT_EQ(win32::gdi::LiveObjectCount(), objects);
        EXPECT_EQ(win32::gdi::OpenDCCount(), 0);
    }
}

TEST_F(MessageBoxTest, TheBoxHasItsCaptionTextAndTheFocusOnOk) {
    // Runs at 50 ms, before the Enter queued for 100 ms closes the box. An ASSERT that fails in
    // here ends only this callback, and the Enter still lets MessageBoxA return.
    host->At(50 * kMillisecond, [&] {
        HWND box = Box();
        ASSERT_NE(box, owner);
        EXPECT_EQ(GetFocus(), GetDlgItem(box, IDOK));
        char text[64] = {};
        // 0xFFFF is the text control's id: the usual static id of -1 as a 16-bit word.
        GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
        EXPECT_STREQ(text, kQuestion);
        GetWindowTextA(GetDlgItem(box, IDOK), text, sizeof text);
        EXPECT_STREQ(text, "确定");
        GetWindowTextA(GetDlgItem(box, IDCANCEL), text, sizeof text);
        EXPECT_STREQ(text, "取消");
        // A window of its own with a title bar, centred on the screen.
        const auto surfaces = host->Surfaces();
        // One surface is the owner's, the other the box's; the box's comes last.
        ASSERT_EQ(surfaces.size(), 2u);
        // The caption is passed in code page 936 while the host keeps titles in UTF-8, so the
        // expected value is converted.
        EXPECT_EQ(host->SurfaceTitle(surfaces.back()), win32::Utf8FromGbk(kCaption));
        RECT outer{};
        GetWindowRect(box, &outer);
        // The tolerance of one pixel is for odd sizes: edges at 300 and 725 add up to 1025, and
        // the integer division gives 512 with the half dropped.
        EXPECT_LE(std::abs((outer.left + outer.right) / 2 - 512), 1);
        EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - 384), 1);
    });
    host->KeyAt(100 * kMillisecond, VK_RETURN);
    EXPECT_EQ(MessageBoxA(nullptr, kQuestion, kCaption, MB_ICONQUESTION | MB_OKCANCEL), IDOK);
}

TEST_F(MessageBoxTest, WithoutAnOwnerNothingIsDisabledAndTheGameGoesOn) {
    const struct { bool owned; } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        // The counter is shared between the cases, so each starts it from zero.
        dialog_test::OwnerTimerTicks() = 0;
        SetTimer(owner, 1, 200, nullptr);
        host->At(host->VirtualNow() + 1000 * kMillisecond, [&] {
            EXPECT_EQ(IsWindowEnabled(owner) != FALSE, !c.owned);
            // With a 200 ms period the ticks at 200, 400, 600 and 800 ms are due before this
            // check; the one at 1000 ms may fall on either side of it, hence at least 4.
            EXPECT_GE(dialog_test::OwnerTimerTicks(), 4)
                << "the nested loop runs the owner's timer";
        });
        host->KeyAt(host->VirtualNow() + 1100 * kMillisecond, VK_ESCAPE);
        EXPECT_EQ(MessageBoxA(c.owned ? owner : nullptr, kQuestion, kCaption, MB_OKCANCEL),
                  IDCANCEL);
        // An owner that was disabled has to be enabled again by the time the call returns, and the
        // activation goes back to it in both cases.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(GetActiveWindow(), owner);
        // Stopped here so that no tick of this case is counted in the next.
        KillTimer(owner, 1);
    }
}

TEST_F(MessageBoxTest, ButtonSetsThatAreNotOfferedAnswerZero) {
    // No answer is queued, so the call has to return by itself without waiting in a message loop.
    EXPECT_EQ(MessageBoxA(nullptr, "?", "?", MB_YESNO), 0);
    EXPECT_EQ(win32::user::TopLevelWindows().size(), 1u);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
