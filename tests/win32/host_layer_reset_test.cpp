// Installing a host starts the layer afresh: what the old host's windows, controls and GDI
// objects left behind is gone, and no handle from before names anything new.
#include "res/resource.h"
#include "tests/win32/user_test_support.h"
#include "win32/gdi/device_context.h"

namespace korvel_test {
namespace {

using LayerResetTest = LayerTest;

// Fills the layer with one of each kind of leftover, installs a second host and checks that the
// leftovers are gone. Old handles must be refused, and new ones must differ from them, so that a
// stale handle cannot reach a new object. Stock objects are the exception and keep their handles.
TEST_F(LayerResetTest, ASecondHostStartsFromACleanLayer) {
    HWND window = TopLevel();
    HWND button = CreateWindowExA(0, "button", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, window,
                                  nullptr, nullptr, nullptr);
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HDC dc = GetDC(window);
    SelectObject(dc, pen);
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDI_APP));
    SetTimer(window, 1, 100, nullptr);
    PostMessageA(window, WM_USER, 0, 0);
    const HGDIOBJ stockPen = GetStockObject(BLACK_PEN);
    ASSERT_NE(icon, nullptr);
    // The pen alone is counted; the icon and the stock pen are not.
    ASSERT_EQ(win32::gdi::LiveObjectCount(), 1);
    ASSERT_EQ(win32::gdi::OpenDCCount(), 1);

    // The fixture's pointer is moved to the new host, since the old one is no longer installed.
    host = &win32::host::InstallHeadless();

    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(win32::gdi::LiveObjectCount(), 0);
    EXPECT_EQ(win32::gdi::OpenDCCount(), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 0) << "the old DC is no longer open";
    EXPECT_FALSE(DeleteObject(pen)) << "the old pen is no longer an object";
    EXPECT_EQ(GetStockObject(BLACK_PEN), stockPen) << "stock objects keep their handles";
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "no message or timer left";
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Recorder";
    // RegisterClassA returns 0 for a name already taken, so a nonzero result shows that the name
    // is free again.
    EXPECT_NE(RegisterClassA(&windowClass), 0) << "the old classes are gone too";

    // New handles never repeat old ones.
    HPEN newPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_NE(newPen, pen);
    HICON newIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDI_APP));
    // Checked apart from the comparison below, which a null handle would also pass.
    EXPECT_NE(newIcon, nullptr);
    EXPECT_NE(newIcon, icon);
    HWND newWindow = TopLevel();
    EXPECT_NE(newWindow, window);
    EXPECT_NE(newWindow, button);
    DeleteObject(newPen);
}

}  // namespace
}  // namespace korvel_test
