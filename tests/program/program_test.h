// The whole program from WinMain on the headless host, in virtual time. A test scripts input
// and checks at virtual times, runs WinMain to its end and looks at what it left behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "tests/support/colours.h"
#include "view/menu.h"
#include "win32/headless/headless_host.h"
#include "win32/win32.h"

namespace program_test {

using win32::host::HeadlessHost;
using win32::host::SoundLogEntry;
using win32::host::SurfaceId;
using win32::host::Time;

constexpr Time Ms(std::int64_t milliseconds) {
    return milliseconds * win32::host::kMillisecond;
}

// One game started by a click on the start entry at CLICK: the ready stage 500 ms later, the
// go stage at 2000 ms, the first step at 2200 ms and one every 200 ms from then on.
constexpr Time CLICK = Ms(1000);
constexpr Time READY = CLICK + Ms(500);
constexpr Time GO = CLICK + Ms(2000);
constexpr Time Tick(int k) {
    return CLICK + Ms(2200) + k * Ms(200);
}  // k = 0: the first step
constexpr Time AfterTick(int k) {
    return Tick(k) + Ms(1);
}
constexpr Time BetweenTicks(int k) {
    return Tick(k) + Ms(100);
}  // before step k + 1

constexpr Time GAME_OVER_CUE = Ms(2870);  // the length of IDW_GAME_OVER

// The middle of an entry's hit rectangle (MENU_START to MENU_QUIT), on its label.
inline POINT EntryPoint(int entry) {
    const RECT& hit = MenuItemOf(entry).hit;
    return {(hit.left + hit.right) / 2, (hit.top + hit.bottom) / 2};
}

// The flags of the four PlaySoundA forms.
constexpr DWORD CUE = 0x40005;
constexpr DWORD LOOP = 0x4000D;
constexpr DWORD BLOCKING = 0x40004;
constexpr DWORD STOP = 0x20000;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs WinMain until it returns and gives its result. `script` runs inside the loop at
    // virtual time 0, once the main window exists (mainWindow and clientOrigin are set then).
    int RunProgram(const std::function<void()>& script);

    HeadlessHost& Host() { return *host; }

    // Input and checks in client coordinates of the main window.
    void MoveClient(Time at, POINT client);
    void ClickClient(Time at, POINT client);
    void ClickEntry(Time at, int entry) { ClickClient(at, EntryPoint(entry)); }
    void At(Time at, std::function<void()> check) { Host().At(at, std::move(check)); }
    // The game-over dialog's buttons by keyboard, the focus starting on "play again".
    void ChoosePlayAgain(Time at);
    void ChooseMainMenu(Time at);
    void ChooseQuit(Time at);

    // What the main window's pixels hold now.
    COLORREF Pixel(int x, int y) const;
    // For EXPECT_TRUE: the pixel at client (x, y) is `expected`; a failure shows both as RGB.
    ::testing::AssertionResult PixelIs(int x, int y, COLORREF expected) const {
        return test_support::ColourAt(x, y, Pixel(x, y), expected);
    }
    // Whether any pixel of the client rectangle [left, right) x [top, bottom) has `colour`.
    bool AnyPixel(const RECT& area, COLORREF colour) const;

    std::string CaptionBytes() const;  // GetWindowTextA of the main window
    std::vector<SoundLogEntry> Sounds() { return Host().SoundLog(); }
    int VisibleSurfaceCount();
    WNDPROC Screen() const { return (WNDPROC)GetWindowLongA(mainWindow, GWL_WNDPROC); }

    HeadlessHost* host = nullptr;
    HWND mainWindow = NULL;
    POINT clientOrigin = {0, 0};
};

// "Korvel  第 %d 关  得分: %d  进度: %d/10" as the program shows it, in code page 936.
std::string StatusBytes(int level, int score, int progress);

// Entries of `log` with the given flags (and resource id, when not 0).
std::vector<SoundLogEntry> SoundsWith(const std::vector<SoundLogEntry>& log, DWORD flags,
                                      int resourceId = 0);

}  // namespace program_test
