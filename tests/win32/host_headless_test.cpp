// The headless host: a virtual clock that jumps to what is due next, scripted input, StopAt,
// screens, and the logs.
#include <algorithm>
#include <ctime>

#include "tests/win32/user_test_support.h"

namespace korvel_test {
namespace {

using HeadlessTest = LayerTest;

// Runs window programs on the headless host and checks what they see and what the host logs. A
// test makes its windows, scripts the future with At, ClickAt, FocusAt or StopAt, and then pumps
// messages; the scripted steps happen inside that pump, so they must be queued before it starts or
// from a step already running. Time moves by jumps and not by waiting, which is why the tests can
// expect exact times. The two counters here are globals because a window procedure has no access
// to the fixture; Ticking sets the count back to 0.
int tickCount = 0;
DWORD tickAt300 = 0;
// The count goes up on WM_TIMER alone, since && stops before the increment for other messages. A
// close request falls through to DefWindowProcA, which destroys the window; WM_DESTROY then posts
// the quit message that ends the loop with 0.
LRESULT CALLBACK TickingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && ++tickCount == 300) {
        tickAt300 = GetTickCount();
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ClockTest : public LayerTest {
protected:
    // Makes and shows a window with a system menu, and so a close box. It sets no timer; tests
    // that need ticks call SetTimer themselves.
    HWND Ticking() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TickingProc;
        windowClass.lpszClassName = "Ticking";
        RegisterClassA(&windowClass);
        tickCount = 0;
        HWND window = CreateWindowExA(0, "Ticking", "Korvel", WS_CAPTION | WS_SYSMENU, 0, 0, 100,
                                      100, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOW);
        return window;
    }
};

TEST_F(ClockTest, AMinuteOf200MsTicksRunsInVirtualTime) {
    HWND window = Ticking();
    SetTimer(window, 10004, 200, nullptr);
    // 300 ticks of 200 ms end at 60,000 ms and the next would come at 60,200 ms, so a stop at
    // 60,100 ms gives exactly 300 whichever way ties are settled.
    host->StopAt(60'100 * kMillisecond);  // between the 300th and the 301st tick
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(tickCount, 300);
    EXPECT_EQ(tickAt300, 60'000u) << "the 300th tick at 60 s of virtual time";
    EXPECT_EQ(host->VirtualNow(), 60'100 * kMillisecond);
    EXPECT_FALSE(host->StoppedByLimit()) << "the close box ended it";
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ClockTest, ChecksAndInputRunInTimeOrderBetweenMessages) {
    HWND window = TopLevel(0, 0, 100, 100);
    ShowWindow(window, SW_SHOW);
    std::vector<int> order;
    host->At(300 * kMillisecond, [&] { order.push_back(3); });
    host->At(100 * kMillisecond, [&] {
        order.push_back(1);
        // This step is added while another is running, and for a time before the 300 ms step
        // queued earlier, so the script must be ordered by time and not by insertion.
        host->At(200 * kMillisecond, [&] { order.push_back(2); });  // scripted from a check
    });
    host->ClickAt(250 * kMillisecond, 10, 10);
    // Same time as the click but queued after it. The check must find the button release already
    // delivered to the window: it records 25 if so and -25 if not.
    host->At(250 * kMillisecond,
             [&] { order.push_back(MessagesOf(window, {WM_LBUTTONUP}).size() == 1 ? 25 : -25); });
    EXPECT_EQ(RunLoop(), 0) << "nothing left to happen: the host ends the run";
    EXPECT_TRUE(host->StoppedByLimit());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 25, 3}));
    EXPECT_EQ(host->VirtualNow(), 300 * kMillisecond);
}

TEST_F(ClockTest, ChecksRunWhenTheProgramIsIdleAndSeeWhatItDrew) {
    HWND window = Ticking();
    UpdateWindow(window);
    const auto id = host->Surfaces().at(0);
    std::uint32_t seen = 0;
    // Due at time 0, yet it must wait until the posted message is handled and the program is idle.
    // If there is no picture it yields 0xDEAD, which cannot be mistaken for the red expected
    // below.
    host->At(0, [&] {
        const win32::Surface* shown = host->PresentedPixels(id);
        seen = shown ? shown->At(5, 5) : 0xDEAD;
    });
    HDC dc = GetDC(window);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT square{0, 0, 10, 10};
    FillRect(dc, &square, red);
    // The brush was passed to FillRect directly and never selected into the DC, so it can be
    // deleted before the DC is released.
    DeleteObject(red);
    ReleaseDC(window, dc);
    PostMessageA(window, WM_USER, 0, 0);
    host->StopAt(100 * kMillisecond);
    RunLoop();
    // RGB(255, 0, 0) is 0x0000FF as a COLORREF, with red in the low byte, while a surface pixel
    // keeps red in the high one: 0xFF0000.
    EXPECT_EQ(seen, 0xFF0000u);
}

TEST_F(ClockTest, AStuckProgramStillEndsAfterStopAt) {
    HWND window = Ticking();
    SetTimer(window, 1, 100, nullptr);
    EnableWindow(window, FALSE);  // as under a modal dialog: the close box does nothing
    // The timer keeps the program busy, so the run cannot end for lack of events. With the close
    // request ignored, the host has to end the loop itself, at the same virtual time and with the
    // window still there.
    host->StopAt(5'000 * kMillisecond);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_TRUE(host->StoppedByLimit());
    EXPECT_EQ(host->VirtualNow(), 5'000 * kMillisecond);
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(ClockTest, TheProgramsClockComesFromTheHost) {
    EXPECT_EQ(std::time(nullptr), 1'700'000'000);
    std::time_t out = 0;
    time(&out);
    EXPECT_EQ(out, 1'700'000'000);
    // Sleep moves the virtual clock on by its full length, and GetTickCount reads that same clock
    // in milliseconds.
    Sleep(250);
    EXPECT_EQ(host->VirtualNow(), 250 * kMillisecond);
    EXPECT_EQ(GetTickCount(), 250u);
    // Screen width, screen height, wall-clock start and whether there is a sound device. The
    // checks after this go through the Win32 calls and not through `host`, which was set for the
    // earlier host.
    win32::host::InstallHeadless(win32::host::HeadlessOptions{800, 600, 1234, true});
    EXPECT_EQ(std::time(nullptr), 1234);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetTickCount(), 0u) << "a fresh host's clock";
}

TEST_F(HeadlessTest, SoundsAreLoggedAndASynchronousOneTakesItsTime) {
    win32::host::SoundRequest sync;
    sync.mode = win32::host::SoundRequest::Mode::Sync;
    sync.length = 2'900 * kMillisecond;
    sync.resourceId = 107;
    sync.flags = SND_RESOURCE;
    EXPECT_TRUE(host->PlaySound(sync));
    // A synchronous sound holds the caller for its length, so the clock moves on by 2.9 s. The log
    // entry carries the starting time, 0.
    EXPECT_EQ(host->VirtualNow(), 2'900 * kMillisecond);
    ASSERT_EQ(host->SoundLog().size(), 1u);
    EXPECT_EQ(host->SoundLog()[0].at, 0);
    EXPECT_EQ(host->SoundLog()[0].resourceId, 107);

    auto& silent = win32::host::InstallHeadless(win32::host::HeadlessOptions{1024, 768, 0, false});
    EXPECT_FALSE(silent.PlaySound(sync));
    EXPECT_EQ(silent.VirtualNow(), 0) << "no device: a synchronous sound returns at once";
    EXPECT_EQ(silent.SoundLog().size(), 1u);
    EXPECT_TRUE(silent.OpenUrl("https://korvel.example.org/"));
    ASSERT_EQ(silent.UrlLog().size(), 1u);
    EXPECT_EQ(silent.UrlLog()[0].url, "https://korvel.example.org/");
}

// A bounded log keeps its latest entries, between half the limit and the limit; 0 keeps all.
TEST_F(HeadlessTest, BoundedLogsKeepTheirLatestEntries) {
    // 0 means no limit; 10 and the odd 7 test the halving, where integer division gives lower
    // bounds of 5 and 3.
    for (std::size_t limit : {std::size_t{0}, std::size_t{10}, std::size_t{7}}) {
        win32::host::HeadlessOptions options;
        options.logLimit = limit;
        auto& bounded = win32::host::InstallHeadless(options);
        const win32::host::SurfaceId surface = bounded.CreateSurface({});
        win32::host::SoundRequest cue;
        cue.mode = win32::host::SoundRequest::Mode::Async;
        for (int i = 0; i < 100; ++i) {
            cue.resourceId = i;
            bounded.PlaySound(cue);
            bounded.SetSurfaceTitle(surface, std::to_string(i));
            bounded.OpenUrl(std::to_string(i));
            const std::size_t kept = bounded.SoundLog().size();
            if (limit == 0) {
                EXPECT_EQ(kept, static_cast<std::size_t>(i + 1));
            } else {
                EXPECT_LE(kept, limit);
                // The first rounds have fewer entries than half the limit: with limit 10 and i =
                // 2, min(3, 5) asks for all three to be there.
                EXPECT_GE(kept, std::min<std::size_t>(i + 1, limit / 2));
            }
            // Each round adds one entry to each log, so equal sizes show that the three are
            // trimmed by the same rule.
            EXPECT_EQ(bounded.CaptionLog().size(), kept);
            EXPECT_EQ(bounded.UrlLog().size(), kept);
            EXPECT_EQ(bounded.SoundLog().back().resourceId, i) << "the latest entry is kept";
            EXPECT_EQ(bounded.CaptionLog().back().titleUtf8, std::to_string(i));
            EXPECT_EQ(bounded.UrlLog().back().url, std::to_string(i));
        }
    }
}

// The desktop bringing a window up (its taskbar entry): it goes to the top and becomes active; a
// hidden one stays where it is.
TEST_F(HeadlessTest, FocusFromTheDesktopRaisesAndActivatesAWindow) {
    HWND lower = TopLevel(100, 100, 200, 150, WS_CAPTION);
    HWND upper = TopLevel(120, 120, 200, 150, WS_CAPTION);
    HWND hidden = TopLevel(140, 140, 200, 150, WS_CAPTION);
    ShowWindow(lower, SW_SHOW);
    ShowWindow(upper, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), upper);
    auto surfaces = host->Surfaces();  // in z-order
    ASSERT_EQ(surfaces.size(), 3u);
    // Ids grow in the order of creation, so after sorting, index 0 is `lower`, 1 is `upper` and 2
    // is `hidden`, whatever the z-order was.
    std::sort(surfaces.begin(), surfaces.end());   // in the order made
    host->FocusAt(kMillisecond, surfaces[0]);      // `lower`
    host->FocusAt(2 * kMillisecond, surfaces[2]);  // `hidden`: nothing happens
    // The bound of 100 keeps the test from hanging if the quit message never comes.
    for (int i = 0; i < 100 && DispatchNext() != WM_QUIT; ++i) {
    }  // the host ends the run once the script is done
    EXPECT_EQ(GetActiveWindow(), lower);
    EXPECT_EQ(host->Surfaces().back(), surfaces[0]) << "on top";
    EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(HeadlessTest, SurfacesKeepAZOrderAndMouseEventsNameTheTopmostOne) {
    HWND below = TopLevel(0, 0, 100, 100);
    HWND above = TopLevel(50, 50, 100, 100);
    ShowWindow(below, SW_SHOW);
    ShowWindow(above, SW_SHOW);
    const auto ids = host->Surfaces();
    ASSERT_EQ(ids.size(), 2u);
    // Drops the messages from creating and showing the windows, so that what is found later comes
    // from the clicks.
    Inbox().clear();
    // The windows cover 0 to 100 and 50 to 150 on both axes. The order of the clicks matters: the
    // second raises the lower window, and if it came first, the point 75, 75 would hit that window
    // too.
    host->ClickAt(0, 75, 75);  // where both overlap
    host->ClickAt(0, 25, 25);  // only the lower one
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
    std::vector<HWND> clicked;
    for (const Received& r : Inbox()) {
        if (r.message == WM_LBUTTONDOWN) {
            clicked.push_back(r.window);
        }
    }
    EXPECT_EQ(clicked, (std::vector<HWND>{above, below}));
    EXPECT_EQ(host->Surfaces().back(), ids[0]) << "the click raised the lower window";
    // Hiding keeps the surface and makes it invisible; destroying the window removes its id from
    // the list.
    ShowWindow(above, SW_HIDE);
    EXPECT_FALSE(host->SurfaceVisible(ids[1]));
    DestroyWindow(above);
    EXPECT_EQ(host->Surfaces(), std::vector<win32::host::SurfaceId>{ids[0]});
}

TEST_F(HeadlessTest, PresentCopiesOnlyTheChangedRectangle) {
    const auto id = host->CreateSurface(win32::host::SurfaceSpec{"", 0, 0, 4, 3, false});
    win32::Surface pixels(4, 3, 0x111111);
    host->Present(id, pixels, RECT{0, 0, 4, 3});
    pixels.At(0, 0) = 0x222222;
    pixels.At(3, 2) = 0x333333;
    // Right and bottom are exclusive: this covers columns 2 and 3 and rows 1 and 2. Pixel (3, 2)
    // is inside, while (0, 0) has changed in the source but must stay old on the screen.
    host->Present(id, pixels, RECT{2, 1, 4, 3});
    const win32::Surface* shown = host->PresentedPixels(id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->At(0, 0), 0x111111u) << "outside the changed part";
    EXPECT_EQ(shown->At(3, 2), 0x333333u);
    host->Present(id, pixels, RECT{0, 0, 4, 3});
    EXPECT_EQ(host->PresentedPixels(id)->At(0, 0), 0x222222u);
}

}  // namespace
}  // namespace korvel_test
