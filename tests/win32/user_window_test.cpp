// Classes, creation and destruction, window procedures and the window longs, text, family.
#include <climits>
#include <cstring>
#include <string>

#include "tests/win32/user_test_support.h"

namespace korvel_test {
namespace {

using WindowTest = LayerTest;

// Records each message shifted up by 0x10000, so its entries can be told from RecordingProc's for
// the same message: WM_USER + 5, 0x405, is logged as 0x10405. DefWindowProcA still gets the real
// number, so default handling is unchanged.
LRESULT CALLBACK OtherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Inbox().push_back(Received{window, message + 0x10000, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Outlives the creation call, because the struct WM_CREATE points to is only good while the
// message is handled. The copy is shallow: its name and class pointers still point at the
// creator's strings.
CREATESTRUCTA createSeen;
LRESULT CALLBACK CreateCopyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        std::memcpy(&createSeen, reinterpret_cast<const void*>(lParam), sizeof createSeen);
    }
    // Passing on to RecordingProc puts the creation messages in the inbox too, so a test can check
    // their order as well as the struct.
    return RecordingProc(window, message, wParam, lParam);
}

// Answers -1 to WM_CREATE alone. WM_NCCREATE must still reach DefWindowProcA for its TRUE, since a
// zero there would end creation before WM_CREATE is sent.
LRESULT CALLBACK RefusingCreateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Inbox().push_back(Received{window, message, wParam, lParam});
    return message == WM_CREATE ? -1 : DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(WindowTest, RegisterClassRefusesBadAndDuplicateClasses) {
    struct Case {
        const char* name;
        WNDPROC procedure;
        bool accepted;
    };
    // The rows build on each other and on the fixture: "FRESH" is a duplicate only because "Fresh"
    // was accepted first, and "recorder" only because SetUp registered "Recorder". The last two
    // lack a name or a procedure.
    const Case cases[] = {
        {"Fresh", RecordingProc, true},
        {"recorder", RecordingProc, false},  // "Recorder" exists: names ignore case
        {"FRESH", OtherProc, false},
        {nullptr, RecordingProc, false},
        {"NoProcedure", nullptr, false},
    };
    for (const Case& c : cases) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = c.procedure;
        windowClass.lpszClassName = c.name;
        // Success is any nonzero atom, so the result is reduced to a bool before it is compared.
        EXPECT_EQ(RegisterClassA(&windowClass) != 0, c.accepted) << (c.name ? c.name : "(null)");
    }
    EXPECT_EQ(RegisterClassA(nullptr), 0);
}

TEST_F(WindowTest, CreationSendsNcCreateThenCreateWithTheCreateStruct) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CreateCopyingProc;
    windowClass.lpszClassName = "Copying";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    int creationData = 42;
    // Cleared after registration and just before creation, so that entries 0 and 1 are the new
    // window's first two messages.
    Inbox().clear();
    // The class was registered as "Copying"; asking for "COPYING" checks that lookup at creation
    // ignores case, as registration does.
    HWND window = CreateWindowExA(0, "COPYING", "title", WS_POPUP, 10, 20, 30, 40, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), &creationData);
    ASSERT_NE(window, nullptr);
    // At least two, not exactly two: creation may send more afterwards. The assertion also keeps
    // the indexing below in bounds.
    ASSERT_GE(Inbox().size(), 2u);
    EXPECT_EQ(Inbox()[0].message, static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(Inbox()[1].message, static_cast<UINT>(WM_CREATE));
    const CREATESTRUCTA& seen = createSeen;
    // Compares the address, not the 42 behind it: the creation parameter must arrive as the same
    // pointer.
    EXPECT_EQ(seen.lpCreateParams, &creationData);
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 30);
    EXPECT_EQ(seen.cy, 40);
    EXPECT_EQ(seen.hInstance, GetModuleHandleA(nullptr));
    EXPECT_FALSE(IsWindowVisible(window)) << "no WS_VISIBLE: ShowWindow shows it";
}

TEST_F(WindowTest, CreateReturningMinusOneDestroysTheWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RefusingCreateProc;
    windowClass.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    Inbox().clear();
    EXPECT_EQ(CreateWindowExA(0, "Refusing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    ASSERT_FALSE(Inbox().empty());
    // The failed call returns null, so the handle of the short-lived window can only be had from
    // the first message its procedure recorded.
    HWND made = Inbox().front().window;
    EXPECT_FALSE(IsWindow(made));
    // A refused window is still taken down in full, so a procedure that frees its data in
    // WM_DESTROY or WM_NCDESTROY gets to do so. WM_NCCREATE is left out of the filter and does not
    // appear.
    EXPECT_EQ(MessagesOf(made, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST_F(WindowTest, SetWindowLongReplacesTheProcedureAndReturnsTheOldOne) {
    HWND window = TopLevel();
    EXPECT_EQ(GetWindowLongA(window, GWL_HINSTANCE),
              reinterpret_cast<LONG>(GetModuleHandleA(nullptr)));
    // A procedure is read and stored as a LONG, which compiles only where LONG is wide enough to
    // hold a pointer.
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG>(RecordingProc));

    LONG previous = SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(OtherProc));
    EXPECT_EQ(previous, reinterpret_cast<LONG>(RecordingProc));
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG>(OtherProc));

    Inbox().clear();
    // One message goes through the queue and one is sent directly, because both routes have to
    // find the procedure now in place.
    PostMessageA(window, WM_USER + 5, 0, 0);
    DispatchNext();
    SendMessageA(window, WM_USER + 6, 0, 0);
    // The filter lists the plain and the shifted numbers. Had either message still gone to
    // RecordingProc, its plain number would turn up and the lists would differ.
    EXPECT_EQ(MessagesOf(window,
                         {WM_USER + 5, WM_USER + 6, WM_USER + 5 + 0x10000, WM_USER + 6 + 0x10000}),
              (std::vector<UINT>{WM_USER + 5 + 0x10000, WM_USER + 6 + 0x10000}));
    // CallWindowProcA runs the procedure it is given, not the window's current one, so the last
    // entry has the unshifted number. The 0 is DefWindowProcA's answer to a message it does not
    // know.
    EXPECT_EQ(CallWindowProcA(RecordingProc, window, WM_USER + 7, 0, 0), 0);
    EXPECT_EQ(Inbox().back().message, static_cast<UINT>(WM_USER + 7));
}

TEST_F(WindowTest, WindowLongsReadBackWhatWasStored) {
    HWND window = TopLevel();
    HWND child = Child(window, 1001, 0, 0, 10, 10);
    struct Case {
        HWND window;
        int index;
        LONG value;
    };
    // The GWL_ID row renumbers the child from 1001 to 1002, which the two lookups after the loop
    // rely on. DWL_MSGRESULT is offset 0, not a negative index, and must hold its value although
    // the class asks for no extra bytes.
    const Case cases[] = {
        {window, GWL_USERDATA, 12345},
        {window, DWL_MSGRESULT, 30001},
        {child, GWL_ID, 1002},
        {window, GWL_EXSTYLE, WS_EX_TOPMOST},
    };
    for (const Case& c : cases) {
        SetWindowLongA(c.window, c.index, c.value);
        EXPECT_EQ(GetWindowLongA(c.window, c.index), c.value) << c.index;
    }
    EXPECT_EQ(GetDlgItem(window, 1002), child);
    EXPECT_EQ(GetDlgCtrlID(child), 1002);
    EXPECT_EQ(GetWindowLongA(window, 40), 0) << "beyond the class's extra bytes";
    EXPECT_EQ(SetWindowLongA(window, 40, 7), 0);
    // Masked, because the style may carry other bits than the one passed at creation.
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
}

TEST_F(WindowTest, CloseThroughDefWindowProcDestroysTheWindowAndItsChildren) {
    HWND window = TopLevel();
    HWND child = Child(window, 1, 0, 0, 10, 10);
    Inbox().clear();
    PostMessageA(window, WM_CLOSE, 0, 0);
    // One dispatch is enough: DefWindowProcA destroys the window while handling WM_CLOSE, and the
    // destroy messages are sent directly, not queued.
    DispatchNext();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(child));
    // WM_DESTROY while the children still exist, WM_NCDESTROY once they are gone.
    std::vector<std::pair<HWND, UINT>> order;
    // MessagesOf filters on a single window and would lose how parent and child interleave, so the
    // pairs are gathered here.
    for (const Received& r : Inbox()) {
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) {
            order.emplace_back(r.window, r.message);
        }
    }
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{window, WM_DESTROY},
                                                         {child, WM_DESTROY},
                                                         {child, WM_NCDESTROY},
                                                         {window, WM_NCDESTROY}}));
}

TEST_F(WindowTest, WildSizesAreLimitedAndNegativeOnesAreEmpty) {
    // Each axis is limited by itself: 100000 x 50 becomes 8192 x 50, and -5 x -7 becomes 0 x 0.
    // The windows are plain pop-ups without a frame, so the client size equals the size asked for.
    struct Case {
        int x, y, width, height;
        LONG clientWidth, clientHeight;
    } cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 8192, 8192},
        {INT_MIN, 0, 100000, 50, 8192, 50},
        {10, 10, -5, -7, 0, 0},
        {0, 0, 300, 200, 300, 200},
    };
    // The positions are wild too: INT_MAX plus even a limited width does not fit an int. Only the
    // client rectangle is checked, which starts at 0 wherever the window is.
    for (const Case& c : cases) {
        HWND window = TopLevel(c.x, c.y, c.width, c.height);
        ASSERT_NE(window, nullptr);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        // Moving must apply the same limits as creating: INT_MAX becomes 8192 and -1 becomes 0,
        // whatever size the window had.
        EXPECT_TRUE(MoveWindow(window, c.x, c.y, INT_MAX, -1, FALSE));
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right, 8192);
        EXPECT_EQ(client.bottom, 0);
        DestroyWindow(window);
    }
}

// As the platform makes them: a captioned (overlapped) window no larger than its largest
// tracking size, the screen with a 6-pixel sizing frame on either side; pop-ups keep theirs.
TEST(WindowScreenLimit, CaptionedWindowsAreMadeNoLargerThanTheScreen) {
    // The limit is the screen plus 2 x 6 on each axis. On 1024 x 600 that is 1036 x 612, so a
    // width of 807 stays and a height of 626 is cut to 612.
    struct Case {
        int screenWidth, screenHeight;
        DWORD style;
        int width, height;
        LONG outerWidth, outerHeight;
    } cases[] = {
        {640, 480, WS_CAPTION | WS_SYSMENU, 807, 626, 652, 492},
        {1024, 600, WS_CAPTION | WS_SYSMENU, 807, 626, 807, 612},
        {1280, 1024, WS_CAPTION | WS_SYSMENU, 807, 626, 807, 626},
        {640, 480, 0, 2000, 100, 652, 100},  // overlapped: a caption is always added
        {640, 480, WS_POPUP | WS_CAPTION, 807, 626, 807, 626},
    };
    for (const Case& c : cases) {
        win32::host::HeadlessOptions options;
        options.screenWidth = c.screenWidth;
        options.screenHeight = c.screenHeight;
        // Each row needs its own screen, hence no fixture. The host comes before the class, since
        // a new host starts with no classes; that is also why "Limited" can be registered again
        // for every row.
        win32::host::InstallHeadless(options);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "Limited";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        HWND window = CreateWindowExA(0, "Limited", "", c.style, 0, 0, c.width, c.height, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        RECT outer{};
        ASSERT_TRUE(GetWindowRect(window, &outer));
        EXPECT_EQ(outer.right - outer.left, c.outerWidth) << c.screenWidth << " " << c.width;
        EXPECT_EQ(outer.bottom - outer.top, c.outerHeight) << c.screenHeight << " " << c.height;
        EXPECT_EQ(GetSystemMetrics(SM_CXMAXTRACK), c.screenWidth + 12);
        EXPECT_EQ(GetSystemMetrics(SM_CYMAXTRACK), c.screenHeight + 12);
        win32::host::Uninstall();
    }
}

TEST_F(WindowTest, StaleAndBogusHandlesAreRefused) {
    HWND window = TopLevel();
    DestroyWindow(window);
    // Three kinds of bad handle: one that was valid until just now, a small made-up number, and
    // all bits set.
    for (HWND bad : {window, reinterpret_cast<HWND>(0x10), reinterpret_cast<HWND>(-1)}) {
        RECT rect{1, 2, 3, 4};
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_EQ(SendMessageA(bad, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_EQ(GetWindowLongA(bad, GWL_WNDPROC), 0);
        EXPECT_EQ(SetWindowLongA(bad, GWL_WNDPROC, reinterpret_cast<LONG>(OtherProc)), 0);
        EXPECT_FALSE(GetClientRect(bad, &rect));
        EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
        EXPECT_EQ(GetDC(bad), nullptr);
        EXPECT_EQ(SetTimer(bad, 1, 10, nullptr), 0u);
        // ShowWindow returns whether the window was visible before, so this FALSE alone does not
        // tell a refusal from a hidden window.
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    }
}

TEST_F(WindowTest, TextIsCopiedWithinTheBufferAndBecomesTheHostTitle) {
    HWND window = TopLevel(0, 0, 100, 100, WS_CAPTION | WS_SYSMENU);
    const char* status = "Korvel  第 1 关  得分: 10  进度: 1/10";  // GBK bytes
    ASSERT_TRUE(SetWindowTextA(window, status));
    // Lengths count bytes, not characters: in GBK each Chinese character takes two, 37 bytes in
    // all, which leaves room in the 64-byte buffer below.
    EXPECT_EQ(GetWindowTextLengthA(window), lstrlenA(status));
    char whole[64];
    EXPECT_EQ(GetWindowTextA(window, whole, sizeof whole), lstrlenA(status));
    EXPECT_STREQ(whole, status);
    char small[7] = "xxxxxx";
    // The size includes the terminator, so 4 gives three characters and a null. The buffer is
    // larger and prefilled, which shows that the text ends at the given size.
    EXPECT_EQ(GetWindowTextA(window, small, 4), 3);
    EXPECT_STREQ(small, "Kor");

    // The window has not been shown, yet it already has its surface and the host already has the
    // title, converted to UTF-8.
    const auto surfaces = host->Surfaces();
    ASSERT_EQ(surfaces.size(), 1u);
    const std::string utf8 =
        reinterpret_cast<const char*>(u8"Korvel  第 1 关  得分: 10  进度: 1/10");
    EXPECT_EQ(host->SurfaceTitle(surfaces[0]), utf8);
    ASSERT_FALSE(host->CaptionLog().empty());
    EXPECT_EQ(host->CaptionLog().back().titleUtf8, utf8);
}

TEST_F(WindowTest, EnableWindowReportsThePreviousStateAndSendsWmEnable) {
    HWND window = TopLevel();
    Inbox().clear();
    // The result is TRUE when the window was disabled before the call, so FALSE here is the answer
    // for an enabled window, not a failure.
    EXPECT_FALSE(EnableWindow(window, FALSE)) << "was enabled";
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableWindow(window, FALSE)) << "was disabled; no second WM_ENABLE";
    EXPECT_TRUE(EnableWindow(window, TRUE));
    EXPECT_TRUE(IsWindowEnabled(window));
    // Three calls but two changes of state, hence two messages.
    EXPECT_EQ(MessagesOf(window, {WM_ENABLE}), (std::vector<UINT>{WM_ENABLE, WM_ENABLE}));
}

TEST_F(WindowTest, ParentsOwnersAndVisibility) {
    HWND main = TopLevel(0, 0, 100, 100, WS_CAPTION);
    // For a WS_POPUP window the parent argument names an owner: the popup is not clipped to it or
    // placed inside it, but is destroyed with it.
    HWND popup =
        CreateWindowExA(0, "Recorder", "", WS_POPUP, 0, 0, 50, 50, main, nullptr, nullptr, nullptr);
    HWND child = Child(popup, 3, 0, 0, 10, 10);
    EXPECT_EQ(GetParent(child), popup);
    EXPECT_EQ(GetParent(popup), main) << "a popup's parent is its owner";
    EXPECT_EQ(GetParent(main), nullptr);
    EXPECT_FALSE(IsWindowVisible(child)) << "its popup is hidden";
    ShowWindow(popup, SW_SHOW);
    // The main window is still hidden at this point. Visibility follows the chain of parents from
    // child to popup and stops there; the owner does not count.
    EXPECT_TRUE(IsWindowVisible(child));
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(popup)) << "owned windows go with their owner";
}

TEST_F(WindowTest, FocusMovesWithKillAndSetFocusMessages) {
    HWND window = TopLevel();
    HWND first = Child(window, 1, 0, 0, 10, 10);
    HWND second = Child(window, 2, 20, 0, 10, 10);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    SetFocus(first);
    // Cleared after the first SetFocus, so that only the move from first to second is recorded and
    // the count of exactly two holds.
    Inbox().clear();
    EXPECT_EQ(SetFocus(second), first);
    EXPECT_EQ(GetFocus(), second);
    ASSERT_EQ(Inbox().size(), 2u);
    EXPECT_EQ(Inbox()[0].window, first);
    EXPECT_EQ(Inbox()[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(Inbox()[1].window, second);
    EXPECT_EQ(Inbox()[1].message, static_cast<UINT>(WM_SETFOCUS));
    EnableWindow(second, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window keeps no focus";
}

}  // namespace
}  // namespace korvel_test

namespace korvel_test {
namespace {

// Leaves a window, a timer and a queued message behind, then installs a second host without
// uninstalling the first. The fixture's host pointer is not updated, so the test uses the returned
// reference; TearDown uninstalls the new host.
TEST_F(WindowTest, ANewHostStartsWithNoWindowsClassesOrTimers) {
    HWND window = TopLevel();
    SetTimer(window, 1, 10, nullptr);
    // Posted to no window, so destroying the windows would not be enough to drop it; the queue
    // itself has to be emptied.
    PostMessageA(nullptr, WM_USER, 0, 0);
    auto& fresh = win32::host::InstallHeadless();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(fresh.Surfaces().empty());
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "Recorder";
    EXPECT_NE(RegisterClassA(&windowClass), 0) << "the class went with the old host";
    HWND again = TopLevel();
    // A handle kept from the old host must not come to name a new window, or a stale handle would
    // pass as valid.
    EXPECT_NE(again, window) << "handles are never reused";
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

}  // namespace
}  // namespace korvel_test
