// The order in which the queue hands out messages, and the timers behind WM_TIMER.
#include "tests/win32/user_test_support.h"
#include "win32/user/dispatch_observer.h"

namespace korvel_test {
namespace {

// Fixes the order in which kinds of messages leave the queue: posted ones, then WM_QUIT or input,
// then paints, then timers, whatever the order in which they arose. Tests queue several kinds at
// once, move the host's virtual clock with Block so that timers expire without being handled, and
// then take the messages one at a time. Because the clock is virtual, the moment at which a timer
// fires can be compared exactly. Further tests cover filters, timer identity, destroyed windows
// and the observer that is told of each dispatch.
constexpr UINT UM_FIRST = WM_USER + 1;
constexpr UINT UM_SECOND = WM_USER + 2;

// Take runs its full count with no early end, so a test has to ask for no more messages than it
// has arranged to arrive.
class MessageQueueTest : public LayerTest {
protected:
    // Takes (and dispatches) `count` messages, returning their numbers in order.
    std::vector<UINT> Take(int count) {
        std::vector<UINT> order;
        for (int i = 0; i < count; ++i) {
            order.push_back(DispatchNext());
        }
        return order;
    }
};

TEST_F(MessageQueueTest, PostedThenInputThenPaintThenTimer) {
    HWND window = TopLevel(100, 100, 200, 150);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);  // the paint of showing is done
    SetTimer(window, 7, 50, nullptr);
    // The 50 ms timer is overdue before anything else is queued, yet its message must come last.
    host->Block(100 * kMillisecond);
    InvalidateRect(window, nullptr, FALSE);
    PostMessageA(window, UM_FIRST, 0, 0);
    host->ClickAt(host->VirtualNow(), 150, 150);
    PostMessageA(window, UM_SECOND, 0, 0);

    // The click becomes three messages, a move, a press and a release. UM_SECOND was posted after
    // the click and still overtakes it.
    EXPECT_EQ(Take(7), (std::vector<UINT>{UM_FIRST, UM_SECOND, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                                          WM_LBUTTONUP, WM_PAINT, WM_TIMER}));
}

// A handler of UM_FIRST that takes and dispatches the next message itself, as a modal loop does.
LRESULT CALLBACK NestingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_FIRST) {
        MSG next;
        // The nested dispatch runs while the outer one is still inside this procedure; that is
        // what gives the inner message depth 2.
        if (PeekMessageA(&next, window, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&next);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MessageQueueTest, TheDispatchObserverSeesEveryMessageAfterItsHandlerWithItsDepth) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = NestingProc;
    windowClass.lpszClassName = "Nesting";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "Nesting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    std::vector<std::pair<UINT, int>> seen;
    // The observer writes to a local vector through a reference, so it has to be replaced by an
    // empty one before the test returns.
    win32::user::SetDispatchObserver([&](const MSG& message, int depth) {
        seen.push_back({message.message, depth});
    });
    PostMessageA(window, UM_FIRST, 0, 0);
    PostMessageA(window, UM_SECOND, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);
    // The inner message is reported first because its handler finishes first: UM_SECOND at depth
    // 2, then UM_FIRST at depth 1.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{UM_SECOND, 2}, {UM_FIRST, 1}}));

    win32::user::SetDispatchObserver({});
    PostMessageA(window, UM_SECOND, 0, 0);
    ASSERT_TRUE(PeekMessageA(&message, window, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);
    EXPECT_EQ(seen.size(), 2u) << "no observer, nothing seen";
}

TEST_F(MessageQueueTest, PaintStaysUntilValidatedAndComesBeforeTimers) {
    HWND window = TopLevel();
    ShowWindow(window, SW_SHOW);
    SetTimer(window, 1, 10, nullptr);
    // Makes the 10 ms timer due before the first peek, so the paints win by rank and not because
    // the timer is still waiting.
    host->Block(20 * kMillisecond);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    // PM_REMOVE does not take a paint away. It is produced for as long as the window has an
    // invalid area, so the same message comes again until a handler validates it.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT) << "not dispatched, so not validated";
    DispatchMessageA(&message);  // DefWindowProcA validates
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
}

TEST_F(MessageQueueTest, PostedTimerMessageIsOrdinary) {
    HWND window = TopLevel();
    SetTimer(window, 10004, 200, nullptr);
    host->Block(300 * kMillisecond);  // the timer has expired too
    PostMessageA(window, WM_TIMER, 10004, 0);
    PostMessageA(window, WM_TIMER, 10001, 0);  // no such timer: delivered all the same

    // Drops what the window got while it was created, so that the ids collected below come from
    // the three timer messages alone.
    Inbox().clear();
    EXPECT_EQ(Take(3), (std::vector<UINT>{WM_TIMER, WM_TIMER, WM_TIMER}));
    std::vector<WPARAM> ids;
    for (const Received& r : Inbox()) {
        ids.push_back(r.wParam);
    }
    // The two posted messages come first, in posting order, though the real timer expired before
    // them. The last 10004 is the timer's own.
    EXPECT_EQ(ids, (std::vector<WPARAM>{10004, 10001, 10004}));
}

TEST_F(MessageQueueTest, LongExpiredTimerGivesOneMessageAndIsDueOnePeriodLater) {
    HWND window = TopLevel();
    const auto start = host->VirtualNow();
    SetTimer(window, 1, 100, nullptr);
    // A hundred periods of 100 ms go by without a message being taken.
    host->Block(10'000 * kMillisecond);

    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "no backlog";

    ASSERT_EQ(DispatchNext(), static_cast<UINT>(WM_TIMER));
    // The next period is counted from when the late message was taken: 10,000 + 100 ms. The clock
    // moves on by itself to the moment the timer is due.
    EXPECT_EQ(host->VirtualNow(), start + 10'100 * kMillisecond);
}

TEST_F(MessageQueueTest, KillTimerOfUnknownIdDoesNothing) {
    HWND window = TopLevel();
    SetTimer(window, 1, 100, nullptr);
    EXPECT_FALSE(KillTimer(window, 99));
    EXPECT_FALSE(KillTimer(nullptr, 1)) << "the id belongs to the window, not the thread";
    const auto start = host->VirtualNow();
    // The two failed calls must have left the timer alone, so it still fires at its 100 ms.
    ASSERT_EQ(DispatchNext(), static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(host->VirtualNow(), start + 100 * kMillisecond);
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
}

TEST_F(MessageQueueTest, SetTimerOnAnExistingIdReplacesItsPeriod) {
    HWND window = TopLevel();
    const auto start = host->VirtualNow();
    SetTimer(window, 1, 500, nullptr);
    // The same window and id name the same timer, so the 500 ms period is gone and the messages
    // come at 60 and 120 ms.
    SetTimer(window, 1, 60, nullptr);
    ASSERT_EQ(DispatchNext(), static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(host->VirtualNow(), start + 60 * kMillisecond);
    ASSERT_EQ(DispatchNext(), static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(host->VirtualNow(), start + 120 * kMillisecond) << "one timer, not two";
}

TEST_F(MessageQueueTest, QuitComesAfterEveryPostedMessageButBeforePaintsAndTimers) {
    HWND window = TopLevel();
    ShowWindow(window, SW_SHOW);  // a paint is pending
    SetTimer(window, 1, 10, nullptr);
    host->Block(50 * kMillisecond);
    PostMessageA(window, UM_FIRST, 0, 0);
    // Quitting is a state that is looked at once the posted messages run out, not an entry with a
    // place in the queue. UM_SECOND, posted afterwards, is therefore still delivered before it.
    PostQuitMessage(3);
    PostMessageA(window, UM_SECOND, 0, 0);

    std::vector<UINT> order;
    MSG message{};
    // GetMessageA returns 0 for WM_QUIT but fills in the message first, so the exit code can be
    // read after the loop. The pending paint and the expired timer never get their turn.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        order.push_back(message.message);
        DispatchMessageA(&message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{UM_FIRST, UM_SECOND}));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(MessageQueueTest, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
    HWND first = TopLevel();
    HWND second = TopLevel();
    HWND child = Child(second, 5, 0, 0, 10, 10, WS_CHILD);
    PostMessageA(first, UM_FIRST, 1, 0);
    PostMessageA(child, UM_SECOND, 2, 0);
    PostMessageA(nullptr, UM_SECOND, 3, 0);  // a thread message

    MSG message{};
    // A window filter takes in the window's children too: the message for the child matches, and
    // the older one for the other window is skipped.
    ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_NOREMOVE)) << "children count";
    EXPECT_EQ(message.wParam, 2u);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, UM_SECOND, UM_SECOND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u) << "left in the queue by PM_NOREMOVE";
    // With the child's message gone, the thread message is next. A null window filter accepts it
    // along with those of all windows.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, UM_SECOND, UM_SECOND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&message, second, 0, 0, PM_REMOVE));
    // The first message posted has waited all along, since the filters before this passed over it.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
}

TEST_F(MessageQueueTest, PostingToAStaleOrBogusWindowFails) {
    HWND window = TopLevel();
    DestroyWindow(window);
    EXPECT_FALSE(PostMessageA(window, UM_FIRST, 0, 0));
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), UM_FIRST, 0, 0));
    MSG message{};
    // Neither the refused posts nor the destroyed window may leave anything behind in the queue.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// Grows by the timer's id and not by one for each call, so the sum also shows which timer called:
// 2 after one call for timer 2.
UINT_PTR timerProcCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER) {
        timerProcCalls += id;
    }
}

TEST_F(MessageQueueTest, TimerProcedureIsCalledOnlyForItsOwnTimer) {
    HWND window = TopLevel();
    timerProcCalls = 0;
    SetTimer(window, 2, 100, CountingTimerProc);
    Inbox().clear();
    ASSERT_EQ(DispatchNext(), static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(timerProcCalls, 2u);
    EXPECT_TRUE(MessagesOf(window, {WM_TIMER}).empty()) << "the procedure took it";

    // A hand-posted WM_TIMER naming the procedure for another id goes to the window instead.
    PostMessageA(window, WM_TIMER, 9, reinterpret_cast<LPARAM>(CountingTimerProc));
    ASSERT_EQ(DispatchNext(), static_cast<UINT>(WM_TIMER));
    // A call for id 9 would have made this 11.
    EXPECT_EQ(timerProcCalls, 2u);
    EXPECT_EQ(MessagesOf(window, {WM_TIMER}).size(), 1u);
}

TEST_F(MessageQueueTest, DestroyingAWindowDropsItsMessagesAndTimers) {
    HWND window = TopLevel();
    HWND other = TopLevel();
    SetTimer(window, 1, 10, nullptr);
    PostMessageA(window, UM_FIRST, 0, 0);
    PostMessageA(other, UM_SECOND, 0, 0);
    // Destroyed before the clock moves, with one message queued and a timer that would have been
    // due within the next 100 ms. Just the other window's message may survive.
    DestroyWindow(window);
    host->Block(100 * kMillisecond);

    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UM_SECOND);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace korvel_test
