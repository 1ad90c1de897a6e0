// Update regions and painting, as seen in the window's pixels and on the host's screen.
#include <string>

#include "tests/support/colours.h"
#include "tests/win32/user_test_support.h"

using test_support::PixelIs;

namespace korvel_test {
namespace {

// Drives windows through show, invalidate, draw, hide and destroy calls, then checks the result at
// three points: the messages the window procedure recorded, the pixels of the top-level surface,
// and the pixels presented to the headless host. Many tests start from a window already painted
// white, draw red on it, and let the colour that remains tell whether an erase took place. The
// inbox is shared, so tests clear it just before the step whose messages they compare.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;

class PaintingTest : public LayerTest {
protected:
    // A shown window whose first paint (with erase) is done.
    HWND ShownWindow() {
        // At the screen origin and without a frame, so client and screen coordinates are the same;
        // the popup cases rely on this.
        HWND window = TopLevel(0, 0, 40, 30);
        ShowWindow(window, SW_SHOW);
        // Runs the pending first paint now. Left pending, its erase would later wipe out whatever
        // a test had drawn.
        UpdateWindow(window);
        return window;
    }
    // Draws a red square at client (10, 10)-(20, 20) straight onto the window.
    void DrawRedSquare(HWND window) {
        HDC dc = GetDC(window);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT square{10, 10, 20, 20};
        // FillRect leaves out the right and bottom edges, so pixels 10 to 19 turn red in both
        // directions.
        FillRect(dc, &square, red);
        DeleteObject(red);
        ReleaseDC(window, dc);
    }
    // Reads the layer's own surface, which can be ahead of what the host has been given.
    std::uint32_t Pixel(HWND window, int x, int y) {
        return win32::user::TopLevelSurface(window)->At(x, y);
    }
};

TEST_F(PaintingTest, FirstPaintErasesWithTheClassBrush) {
    HWND window = TopLevel(0, 0, 40, 30);
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 5, 5, kBlack))
        << "nothing painted yet";
    ShowWindow(window, SW_SHOW);
    Inbox().clear();
    UpdateWindow(window);
    // The paint comes first because the erase is sent from inside it, when default handling calls
    // BeginPaint, and RecordingProc records a message before passing it on.
    EXPECT_EQ(MessagesOf(window, {WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 0, 0, kWhite));
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 39, 29, kWhite));
    Inbox().clear();
    UpdateWindow(window);
    EXPECT_TRUE(Inbox().empty()) << "validated: nothing left to paint";
}

TEST_F(PaintingTest, WhatIsDrawnStaysThroughARepaintWithoutErase) {
    struct Case {
        BOOL erase;
        std::uint32_t squareAfterRepaint;
    };
    // The square shows what the flag did: red survives a repaint without erase, while an erase
    // fills it with the white class brush.
    for (const Case c : {Case{FALSE, kRed}, Case{TRUE, kWhite}}) {
        HWND window = ShownWindow();
        DrawRedSquare(window);
        EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 15, 15, kRed));
        InvalidateRect(window, nullptr, c.erase);
        UpdateWindow(window);
        EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 15, 15, c.squareAfterRepaint))
            << "erase " << c.erase;
        EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 5, 5, kWhite));
        DestroyWindow(window);
    }
    // The windows are destroyed by now, so a DC not released or a brush not deleted would show up
    // in these counts.
    EXPECT_EQ(win32::gdi::OpenDCCount(), 0);
    EXPECT_EQ(win32::gdi::LiveObjectCount(), 0);
}

TEST_F(PaintingTest, EraseFlagIsOredIntoThePendingRegion) {
    HWND window = ShownWindow();
    DrawRedSquare(window);
    InvalidateRect(window, nullptr, TRUE);
    InvalidateRect(window, nullptr, FALSE);  // does not take the erase back
    Inbox().clear();
    UpdateWindow(window);
    // One erase for two invalidations: the flags combine as TRUE or FALSE, which is TRUE.
    EXPECT_EQ(MessagesOf(window, {WM_ERASEBKGND}).size(), 1u);
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 15, 15, kWhite));
}

TEST_F(PaintingTest, BeginPaintReportsTheRegionAndValidatesIt) {
    HWND window = ShownWindow();
    RECT part{5, 6, 15, 16};
    InvalidateRect(window, &part, FALSE);
    RECT other{20, 2, 30, 8};
    InvalidateRect(window, &other, FALSE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(paint.fErase);
    // The reported rectangle bounds both invalid parts: left min(5, 20) = 5, top min(6, 2) = 2,
    // right max(15, 30) = 30, bottom max(16, 8) = 16.
    EXPECT_EQ(paint.rcPaint.left, 5);
    EXPECT_EQ(paint.rcPaint.top, 2);
    EXPECT_EQ(paint.rcPaint.right, 30);
    EXPECT_EQ(paint.rcPaint.bottom, 16);
    // The paint DC draws only inside the region.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT everything{0, 0, 40, 30};
    FillRect(dc, &everything, red);
    DeleteObject(red);
    EndPaint(window, &paint);
    // (10, 10) lies in the first invalid part and takes the fill; (35, 25) lies in neither, so it
    // stays white although the fill covered it.
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 10, 10, kRed));
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 35, 25, kWhite));
    MSG message{};
    // BeginPaint emptied the update region, so no further WM_PAINT is produced.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(PaintingTest, ChildrenDrawIntoTheirTopLevelSurfaceClippedToThemselves) {
    HWND window = ShownWindow();
    // Spans (30, 20) to (50, 40) in the parent, of which the 40 x 30 client shows (30, 20) to (40,
    // 30).
    HWND child = Child(window, 1, 30, 20, 20, 20);  // reaches past the parent's client
    HDC dc = GetDC(child);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Child coordinates: the fill would start at (20, 10) in the parent, so without clipping to
    // the child (29, 19) would turn red.
    RECT big{-10, -10, 100, 100};
    FillRect(dc, &big, red);
    DeleteObject(red);
    ReleaseDC(child, dc);
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 29, 19, kWhite));
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 30, 20, kRed));
    EXPECT_TRUE(PixelIs(*win32::user::TopLevelSurface(window), 39, 29, kRed));
}

TEST_F(PaintingTest, DrawnPixelsReachTheHostWhenTheThreadGoesIdle) {
    HWND window = ShownWindow();
    DrawRedSquare(window);
    const auto id = host->Surfaces().at(0);
    EXPECT_EQ(host->PresentedPixels(id), nullptr) << "nothing shown while busy";
    // Gives the wait in DispatchNext something to end it; with an empty queue and no timer there
    // would be no message to return.
    SetTimer(window, 1, 10, nullptr);
    DispatchNext();  // waits for the timer: presents first
    const win32::Surface* shown = host->PresentedPixels(id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->At(15, 15), kRed);
    EXPECT_EQ(shown->At(5, 5), kWhite);
}

// Only what drawing changed goes to the host: a pixel put into the window's surface behind the
// layer's back shows only once something changes it or the window must be shown whole.
TEST_F(PaintingTest, OnlyChangedPixelsReachTheHost) {
    HWND window = ShownWindow();
    SetTimer(window, 1, 10, nullptr);
    DispatchNext();  // idle: the first frame goes to the host whole
    const auto id = host->Surfaces().at(0);
    ASSERT_NE(host->PresentedPixels(id), nullptr);
    win32::user::TopLevelSurface(window)->At(2, 2) = kRed;  // not drawn: not noted

    HDC dc = GetDC(window);  // white over white changes nothing
    // Leaves out (2, 2), so the pixel set by hand is neither overwritten nor part of the filled
    // area.
    RECT most{5, 5, 40, 30};
    FillRect(dc, &most, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
    DrawRedSquare(window);
    // The timer repeats, so this waits a second time and presents again. The changed area is the
    // square, (10, 10) to (20, 20), which does not reach (2, 2).
    DispatchNext();
    const win32::Surface* shown = host->PresentedPixels(id);
    EXPECT_EQ(shown->At(15, 15), kRed);
    EXPECT_EQ(shown->At(2, 2), kWhite) << "outside what changed, the host keeps what it had";
}

TEST_F(PaintingTest, AWindowComingOnScreenIsShownWholeThoughItsPaintChangesNothing) {
    WNDCLASSA dark{};
    dark.lpfnWndProc = RecordingProc;
    dark.hInstance = GetModuleHandleA(nullptr);
    dark.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));  // as the pixels start
    dark.lpszClassName = "Dark";
    ASSERT_NE(RegisterClassA(&dark), 0);
    // Created directly because TopLevel uses the white "Recorder" class, whose first paint would
    // change the pixels.
    HWND window = CreateWindowExA(0, "Dark", "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ShowWindow(window, SW_SHOW);
    SetTimer(window, 1, 10, nullptr);
    DispatchNext();  // the paint
    DispatchNext();  // idle
    const win32::Surface* shown = host->PresentedPixels(host->Surfaces().at(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 40);
    EXPECT_EQ(shown->At(39, 29), kBlack);
}

TEST_F(PaintingTest, HidingAChildRepaintsItsParent) {
    HWND window = ShownWindow();
    HWND child = Child(window, 1, 5, 5, 10, 10);
    // Completes the paint that creating the child may have left pending, so the one counted below
    // comes from hiding it.
    UpdateWindow(window);
    Inbox().clear();
    ShowWindow(child, SW_HIDE);
    UpdateWindow(window);
    EXPECT_EQ(MessagesOf(window, {WM_PAINT}).size(), 1u);
    EXPECT_TRUE(MessagesOf(child, {WM_PAINT}).empty());
}

// A popup over a window leaves the screen: the window repaints exactly what it covered, erasing
// it to the class brush, and keeps every other pixel as drawn.
TEST_F(PaintingTest, APopupLeavingRepaintsWithEraseWhatItCovered) {
    struct Case {
        const char* how;
        RECT popup;    // screen; the window's client is (0, 0)-(40, 30)
        // The popup's rectangle cut to the window's client; all zeros when the window has nothing
        // to repaint.
        RECT covered;  // window client
        bool popupOnTop;
    };
    const Case cases[] = {
        {"destroyed", {10, 5, 25, 15}, {10, 5, 25, 15}, true},
        {"hidden", {10, 5, 25, 15}, {10, 5, 25, 15}, true},
        {"destroyed", {30, 20, 50, 50}, {30, 20, 40, 30}, true},  // reaches past the window
        {"destroyed", {60, 0, 70, 10}, {0, 0, 0, 0}, true},       // beside it
        {"destroyed", {10, 5, 25, 15}, {0, 0, 0, 0}, false},      // the window is on top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << " popup at (" << c.popup.left << ", "
                                        << c.popup.top << "), on top " << c.popupOnTop);
        HWND window = ShownWindow();
        HDC dc = GetDC(window);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT all{0, 0, 40, 30};
        // Red everywhere, so a pixel erased to white can be told from one that was left alone.
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(window, dc);
        // TopLevel takes a size, not edges: {10, 5, 25, 15} becomes 15 wide and 10 high.
        HWND popup = TopLevel(c.popup.left, c.popup.top, c.popup.right - c.popup.left,
                              c.popup.bottom - c.popup.top);
        ShowWindow(popup, SW_SHOW);
        if (!c.popupOnTop) {
            ShowWindow(window, SW_SHOW);  // activates and raises it
        }
        UpdateWindow(popup);
        Inbox().clear();

        if (std::string(c.how) == "hidden") {
            ShowWindow(popup, SW_HIDE);
        } else {
            DestroyWindow(popup);
        }
        UpdateWindow(window);
        // Width alone decides, since the empty cases are all zeros.
        const bool anyCovered = c.covered.right > c.covered.left;
        EXPECT_EQ(MessagesOf(window, {WM_PAINT, WM_ERASEBKGND}),
                  anyCovered ? (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}) : std::vector<UINT>{});
        int wrong = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= c.covered.left && x < c.covered.right &&
                                    y >= c.covered.top && y < c.covered.bottom;
                const std::uint32_t expected = inside ? kWhite : kRed;
                // Adds 1 for a mismatch, so a bad repaint gives one failure with a count instead
                // of up to 1200 messages.
                wrong += Pixel(window, x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        DestroyWindow(window);
        // A hidden popup still exists and is destroyed here; a destroyed one is skipped.
        if (IsWindow(popup)) {
            DestroyWindow(popup);
        }
    }
    EXPECT_EQ(win32::gdi::OpenDCCount(), 0);
}

}  // namespace
}  // namespace korvel_test
