// A fresh headless host and the program's game state at program start, with windows of an
// exact client size for drawing the program's routines into: the fixture of the view tests
// that need no WinMain. `Base` is ::testing::Test or a ::testing::TestWithParam.
#pragma once

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "win32/headless/headless_host.h"
#include "win32/win32.h"

namespace program_test {

template <typename Base = ::testing::Test>
class WindowFixture : public Base {
protected:
    void SetUp() override {
        gameState = ProgramStartState();
        win32::host::InstallHeadless();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
        windowClass.lpszClassName = "KorvelViewTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }
    void TearDown() override { win32::host::Uninstall(); }

    // A shown window at the screen's corner. A popup has no frame, so its client area is
    // `width` x `height` exactly.
    HWND MakeWindow(int width, int height, DWORD style = WS_POPUP, const char* title = "") {
        HWND window = CreateWindowExA(0, "KorvelViewTest", title, style, 0, 0, width, height, NULL,
                                      NULL, GetModuleHandleA(NULL), NULL);
        ShowWindow(window, SW_SHOW);
        return window;
    }
};

}  // namespace program_test
