// The nested loop of dialogs and message boxes: it keeps every window going and hands WM_QUIT
// on to the outer loop.
#include "tests/win32/user_test_support.h"
#include "win32/user/modal_loop.h"

namespace korvel_test {
namespace {

using ModalLoopTest = LayerTest;

// Runs the nested loop under its ways of ending: its condition becomes true, which returns true,
// or WM_QUIT arrives, which returns false. In the second case the quit message is posted again, so
// that the loop around it ends with the same exit code. The tests play the outer loop themselves,
// and use the virtual clock to show that the nested loop stops at the exact moment its condition
// holds.
TEST_F(ModalLoopTest, KeepsDispatchingTimersAndPaintsUntilDone) {
    HWND window = TopLevel();
    ShowWindow(window, SW_SHOW);
    SetTimer(window, 1, 200, nullptr);
    InvalidateRect(window, nullptr, TRUE);
    const auto start = host->VirtualNow();
    Inbox().clear();
    // Five messages from a 200 ms timer put the end at exactly 1000 ms.
    const bool ended =
        win32::user::RunModalLoop([&] { return MessagesOf(window, {WM_TIMER}).size() == 5; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(MessagesOf(window, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(host->VirtualNow(), start + 1000 * kMillisecond);
}

TEST_F(ModalLoopTest, QuitEndsTheNestedLoopAndIsPostedAgainForTheOuterOne) {
    HWND window = TopLevel();
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    bool done = false;
    // The condition stays false throughout, so WM_QUIT is the one thing that can end this loop.
    EXPECT_FALSE(win32::user::RunModalLoop([&] { return done; }));
    EXPECT_EQ(MessagesOf(window, {WM_USER + 1}).size(), 1u) << "posted messages come first";

    PostMessageA(window, WM_USER + 2, 0, 0);
    std::vector<UINT> outer;
    MSG message{};
    // The quit posted again still ranks behind posted messages: WM_USER + 2 gets through first,
    // and the exit code 7 arrives unchanged.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        outer.push_back(message.message);
        DispatchMessageA(&message);
    }
    EXPECT_EQ(outer, std::vector<UINT>{WM_USER + 2});
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(ModalLoopTest, AQuitRequestFromOutsideEndsTheNestedLoopAndTheProgram) {
    // A signal while a dialog has its owner disabled: the owner could not take a close
    // request, but the quit message ends both loops with 0.
    HWND owner = TopLevel(100, 100, 200, 150, WS_CAPTION | WS_SYSMENU);
    ShowWindow(owner, SW_SHOW);
    EnableWindow(owner, FALSE);
    host->QuitRequestAt(300 * kMillisecond);
    // A limit on the virtual clock, so that a loop which misses the quit ends and fails the checks
    // below instead of hanging.
    host->StopAt(60'000 * kMillisecond);
    EXPECT_FALSE(win32::user::RunModalLoop([] { return false; }));
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_FALSE(host->StoppedByLimit());
    EXPECT_EQ(host->VirtualNow(), 300 * kMillisecond);
    EXPECT_TRUE(IsWindow(owner)) << "the program ends without closing its windows";
}

TEST_F(ModalLoopTest, PreTranslateTakesMessagesBeforeDispatch) {
    HWND window = TopLevel();
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(window, WM_USER + 3, 0, 0);
    int taken = 0;
    // The second function returns true to keep a message from being dispatched. Its count goes up
    // for WM_KEYDOWN alone, as && stops at the first false; the other message goes on to the
    // window and ends the loop.
    win32::user::RunModalLoop(
        [&] { return !MessagesOf(window, {WM_USER + 3}).empty(); },
        [&](const MSG& message) { return message.message == WM_KEYDOWN && ++taken > 0; });
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(MessagesOf(window, {WM_KEYDOWN}).empty());
}

TEST_F(ModalLoopTest, ALoopEndedFromAHostCallbackStopsWaiting) {
    bool done = false;
    // No window message goes with this change, so the loop has to test its condition again after a
    // host callback. Otherwise it would wait on until the limit at 60 seconds.
    host->At(500 * kMillisecond, [&] { done = true; });
    host->StopAt(60'000 * kMillisecond);
    EXPECT_TRUE(win32::user::RunModalLoop([&] { return done; }));
    EXPECT_EQ(host->VirtualNow(), 500 * kMillisecond);
}

}  // namespace
}  // namespace korvel_test
