// Host input reaches the right window: clicks the window under the cursor in client
// coordinates, keys the focus; disabled windows get nothing.
#include "tests/win32/user_test_support.h"

namespace korvel_test {
namespace {

// Feeds mouse, key and close events into the headless host at its current virtual time, lets the
// message loop deliver them, and looks at which window received what. A test creates and shows its
// windows, drains the messages this causes, clears the inbox, injects input and drains again;
// without that order, messages from the setup would mix with those under test. DrainNow does the
// delivering, and Of picks one kind of message out of the inbox that the window procedures fill.
class InputTest : public LayerTest {
protected:
    // Dispatches everything that is due now.
    void DrainNow() {
        MSG message{};
        // Peeking returns as soon as nothing is due, where GetMessageA would wait for more.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
    }
    std::vector<Received> Of(UINT message) {
        // The result is a copy in order of arrival, so it outlives a later clearing of the inbox.
        std::vector<Received> out;
        for (const Received& r : Inbox()) {
            if (r.message == message) {
                out.push_back(r);
            }
        }
        return out;
    }
};

TEST_F(InputTest, ClickGoesToTheDeepestWindowUnderTheCursorInItsClientCoordinates) {
    HWND window = TopLevel(100, 100, 200, 150);
    HWND child = Child(window, 1, 50, 40, 60, 30);
    ShowWindow(window, SW_SHOW);
    DrainNow();
    struct Case {
        int screenX, screenY;
        HWND target;
        int clientX, clientY;
    };
    // The child's corner is at 100 + 50, 100 + 40 on the screen, so it covers x 150 to 209 and y
    // 140 to 169. Screen point (160, 145) is therefore (10, 5) in the child, and (210, 170) is the
    // first point past its far corner.
    const Case cases[] = {
        {110, 120, window, 10, 20},
        {160, 145, child, 10, 5},
        {209, 169, child, 59, 29},
        {210, 170, window, 110, 70},  // just past the child
    };
    for (const Case& c : cases) {
        Inbox().clear();
        host->ClickAt(host->VirtualNow(), c.screenX, c.screenY);
        DrainNow();
        const auto downs = Of(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u) << c.screenX << "," << c.screenY;
        EXPECT_EQ(downs[0].window, c.target);
        EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), c.clientX);
        EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), c.clientY);
        EXPECT_EQ(Of(WM_LBUTTONUP).size(), 1u);
    }
    Inbox().clear();
    host->ClickAt(host->VirtualNow(), 50, 50);  // the desktop
    DrainNow();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

TEST_F(InputTest, KeysGoToTheFocusOrElseTheActiveWindowWithTheRepeatBit) {
    HWND window = TopLevel();
    HWND child = Child(window, 1, 0, 0, 10, 10);
    ShowWindow(window, SW_SHOW);
    DrainNow();
    Inbox().clear();
    host->KeyAt(host->VirtualNow(), VK_LEFT);
    // KeyAt is a press and a release, KeyDownAt a press alone, here marked as a repeat. That makes
    // two WM_KEYDOWN but one WM_KEYUP. Bit 30 of lParam says that the key was already down.
    host->KeyDownAt(host->VirtualNow(), VK_CONTROL, true);
    DrainNow();
    auto downs = Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].window, window);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
    EXPECT_NE(downs[1].lParam & (1 << 30), 0) << "auto-repeat";
    EXPECT_EQ(Of(WM_KEYUP).size(), 1u);

    SetFocus(child);
    Inbox().clear();
    host->KeyAt(host->VirtualNow(), 'W');
    DrainNow();
    downs = Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, child);
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
    HWND window = TopLevel(0, 0, 200, 100);
    HWND child = Child(window, 1, 0, 0, 50, 50);
    ShowWindow(window, SW_SHOW);
    DrainNow();

    EnableWindow(child, FALSE);
    Inbox().clear();
    // The point lies in the child and also in its enabled parent. Of looks at all windows, so the
    // empty result shows that the click is dropped and not passed to the parent.
    host->ClickAt(host->VirtualNow(), 10, 10);
    DrainNow();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty()) << "a disabled child";

    // A top-level window disabled (as a modal dialog does to its owner): nothing at all.
    EnableWindow(child, TRUE);
    // The child is enabled again, so what blocks the click at (10, 10) is the state of its parent.
    // The click at (100, 80) hits the parent itself.
    EnableWindow(window, FALSE);
    Inbox().clear();
    host->ClickAt(host->VirtualNow(), 10, 10);
    host->ClickAt(host->VirtualNow(), 100, 80);
    host->KeyAt(host->VirtualNow(), VK_ESCAPE);
    host->CloseAt(host->VirtualNow());
    DrainNow();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(Of(WM_CLOSE).empty());
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(InputTest, CloseBoxAndAltF4CloseTheWindow) {
    // Each way of closing destroys its window, so each round makes a new one.
    for (bool altF4 : {false, true}) {
        HWND window = TopLevel(0, 0, 100, 100, WS_CAPTION | WS_SYSMENU);
        ShowWindow(window, SW_SHOW);
        DrainNow();
        if (altF4) {
            host->KeyDownAt(host->VirtualNow(), VK_MENU);
            host->KeyAt(host->VirtualNow(), VK_F4);
        } else {
            host->CloseAt(host->VirtualNow());
        }
        DrainNow();
        EXPECT_FALSE(IsWindow(window)) << (altF4 ? "Alt+F4" : "close box");
        // KeyDownAt left Alt held, and it must not colour later keys. The release is sent in the
        // close box round too, where Alt was not pressed.
        host->KeyUpAt(host->VirtualNow(), VK_MENU);
        DrainNow();
    }
}

TEST_F(InputTest, AClickActivatesTheWindowItLandsOn) {
    HWND left = TopLevel(0, 0, 100, 100);
    HWND right = TopLevel(200, 0, 100, 100);
    ShowWindow(left, SW_SHOW);
    ShowWindow(right, SW_SHOW);
    // Showing a window activates it, so the one shown last is active. The click then has to change
    // something to pass.
    EXPECT_EQ(GetActiveWindow(), right);
    host->ClickAt(host->VirtualNow(), 50, 50);
    DrainNow();
    EXPECT_EQ(GetActiveWindow(), left);
    EXPECT_EQ(GetFocus(), left);
}

}  // namespace
}  // namespace korvel_test
