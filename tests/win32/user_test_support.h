// A fresh headless host per test, a window class whose procedure records what it receives, and
// a few helpers to run the message loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "win32/headless/headless_host.h"
#include "win32/user/window_internal.h"
#include "win32/win32.h"

namespace korvel_test {

using win32::host::kMillisecond;

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received>& Inbox() {
    static std::vector<Received> inbox;
    return inbox;
}

// The messages of `window` in the inbox, in order, keeping only those in `wanted`.
inline std::vector<UINT> MessagesOf(HWND window, const std::vector<UINT>& wanted) {
    std::vector<UINT> out;
    for (const Received& r : Inbox()) {
        if (r.window == window &&
            std::find(wanted.begin(), wanted.end(), r.message) != wanted.end()) {
            out.push_back(r.message);
        }
    }
    return out;
}

inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Inbox().push_back(Received{window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &win32::host::InstallHeadless();
        Inbox().clear();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        windowClass.lpszClassName = "Recorder";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }
    void TearDown() override { win32::host::Uninstall(); }

    // A top-level window whose client is `width` x `height` at screen (x, y), not yet shown.
    HWND TopLevel(int x = 100, int y = 100, int width = 200, int height = 150,
                  DWORD style = WS_POPUP) {
        return CreateWindowExA(0, "Recorder", "test", style, x, y, width, height, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y, int width, int height,
               DWORD style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowExA(0, "Recorder", "", style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                               GetModuleHandleA(nullptr), nullptr);
    }
    // Takes and dispatches one message; returns its number (WM_QUIT ends nothing here).
    UINT DispatchNext() {
        MSG message{};
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            return WM_QUIT;
        }
        DispatchMessageA(&message);
        return message.message;
    }
    // Runs the loop until WM_QUIT; returns its exit code.
    int RunLoop() {
        MSG message{};
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        return static_cast<int>(message.wParam);
    }

    win32::host::HeadlessHost* host = nullptr;
};

}  // namespace korvel_test
