// Frames, client rectangles and coordinates: the program's sizing gives an 801 x 601 client.
#include "tests/win32/user_test_support.h"

namespace korvel_test {
namespace {

using GeometryTest = LayerTest;

// The numbers fit together as follows: with a sizing frame of 4, a caption of 19 and a fixed frame
// of 3, the outer size is 800 + 4 + 3 = 807 by 600 + 4 + 19 + 3 = 626. Taking off the fixed frame
// on both sides, and the caption from the height, leaves 801 x 601.
TEST_F(GeometryTest, TheProgramsSizingGivesAn801By601ClientCentredOnTheScreen) {
    // The main window's sizing, step by step as the program does it.
    RECT rect{0, 0, 800 + GetSystemMetrics(SM_CXFRAME),
              600 + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION)};
    ASSERT_TRUE(AdjustWindowRect(&rect, WS_CAPTION, FALSE));
    // AdjustWindowRect also moved left to -3 and top to -22, but right and bottom alone serve as
    // the size. Using right - left would give 810, and so a client 804 wide.
    const int width = rect.right;
    const int height = rect.bottom;
    EXPECT_EQ(width, 807);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // (1024 - 807) / 2 is 108.5, cut to 108 by integer division.
    EXPECT_EQ(x, 108);

    HWND window = CreateWindowExA(0, "Recorder", "Korvel", WS_CAPTION | WS_SYSMENU, x, y, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 801);
    EXPECT_EQ(client.bottom, 601);

    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, x);
    EXPECT_EQ(outer.bottom - outer.top, height);

    // The client lies inside the frame w = 3 and below the caption; the host shows exactly it.
    const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, x + frame);
    EXPECT_EQ(origin.y, y + GetSystemMetrics(SM_CYCAPTION) + frame);
    const auto surfaces = host->Surfaces();
    ASSERT_EQ(surfaces.size(), 1u);
    const RECT shown = host->SurfaceRect(surfaces[0]);
    EXPECT_EQ(shown.left, origin.x);
    EXPECT_EQ(shown.top, origin.y);
    EXPECT_EQ(shown.right - shown.left, 801);
    EXPECT_EQ(shown.bottom - shown.top, 601);
    // The pixels the layer draws into are checked apart from the host's rectangle, since both must
    // have the client's size and not the outer one.
    const std::shared_ptr<win32::Surface> pixels = win32::user::TopLevelSurface(window);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 801);
    EXPECT_EQ(pixels->height, 601);
}

TEST_F(GeometryTest, AdjustWindowRectAddsFrameAndCaption) {
    struct Case {
        DWORD style;
        RECT expected;  // for the client 0, 0, 100, 50
    };
    // A plain border adds 1 on each side and a caption's fixed frame 3, with 19 more on top for
    // the caption: -3 - 19 = -22. WS_THICKFRAME widens the frame to 4, so the top becomes -23.
    const Case cases[] = {
        {WS_POPUP, {0, 0, 100, 50}},
        {WS_POPUP | WS_BORDER, {-1, -1, 101, 51}},
        {WS_CAPTION, {-3, -22, 103, 53}},
        {WS_CAPTION | WS_THICKFRAME, {-4, -23, 104, 54}},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 100, 50};
        AdjustWindowRect(&rect, c.style, FALSE);
        EXPECT_EQ(rect.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(rect.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(rect.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << std::hex << c.style;
    }
}

// Each level adds its own offset, so the grandchild's 1, 2 becomes 126, 88 on the screen. The same
// point then goes back through the child, whose client starts at 120, 80, and gives 6, 8.
TEST_F(GeometryTest, ChildCoordinatesAreRelativeToTheParentsClient) {
    HWND window = TopLevel(100, 50, 300, 200);  // a popup: its client is its rectangle
    HWND child = Child(window, 1, 20, 30, 60, 40);
    HWND grandchild = Child(child, 2, 5, 6, 10, 10);
    POINT point{1, 2};
    ClientToScreen(grandchild, &point);
    EXPECT_EQ(point.x, 100 + 20 + 5 + 1);
    EXPECT_EQ(point.y, 50 + 30 + 6 + 2);
    ScreenToClient(child, &point);
    EXPECT_EQ(point.x, 5 + 1);
    EXPECT_EQ(point.y, 6 + 2);
    // The offset in the surface stops at the top-level client: 20 + 5 and 30 + 6, without the
    // window's 100, 50 on the screen.
    const POINT offset = win32::user::ClientOffsetInSurface(grandchild);
    EXPECT_EQ(offset.x, 25);
    EXPECT_EQ(offset.y, 36);
    RECT outer{};
    GetWindowRect(child, &outer);
    EXPECT_EQ(outer.left, 120);
    EXPECT_EQ(outer.top, 80);
}

TEST_F(GeometryTest, MovingATopLevelWindowMovesItsHostSurface) {
    HWND window = TopLevel(10, 10, 200, 100);
    MoveWindow(window, 40, 60, 200, 100, FALSE);
    const auto surfaces = host->Surfaces();
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(host->SurfaceRect(surfaces[0]).left, 40);
    EXPECT_EQ(host->SurfaceRect(surfaces[0]).top, 60);

    MoveWindow(window, 0, 0, 300, 120, TRUE);  // a new size: new pixels of that size
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(win32::user::TopLevelSurface(window)->width, 300);
    // Resizing must not leave a second surface behind. As the window now sits at 0, 0, the right
    // edge checked next equals the width.
    ASSERT_EQ(host->Surfaces().size(), 1u);
    EXPECT_EQ(host->SurfaceRect(host->Surfaces()[0]).right, 300);
}

TEST_F(GeometryTest, SystemMetricsAndTheCursor) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    // The sizing frame must be wider than the dialog frame, as the 801 x 601 client depends on
    // that difference of one pixel.
    EXPECT_GT(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    host->MoveMouseAt(0, 321, 123);
    MSG message{};
    // The result is ignored because the call matters here for its side effect, not for a message;
    // this test creates no window to receive one.
    PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);  // lets the host deliver the move
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 321);
    EXPECT_EQ(cursor.y, 123);
}

}  // namespace
}  // namespace korvel_test
