// A headless host with an owner window (which counts its timer ticks), and a dialog procedure
// that records what it is sent and ends the dialog with the id of the button clicked.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/win32/user_test_support.h"
#include "win32/gdi/device_context.h"
#include "win32/headless/headless_host.h"
#include "win32/win32.h"

namespace dialog_test {

using win32::host::kMillisecond;

struct DialogEvent {
    UINT message;
    WPARAM wParam;
};

struct DialogScript {
    BOOL initAnswer = TRUE;   // what WM_INITDIALOG answers
    int initFocusId = 0;      // a control the procedure gives the focus itself at WM_INITDIALOG
    std::vector<int> endIds;  // WM_COMMAND ids that end the dialog with the id as result
};

inline DialogScript& Script() {
    static DialogScript script;
    return script;
}
inline std::vector<DialogEvent>& DialogLog() {
    static std::vector<DialogEvent> log;
    return log;
}
inline HWND& CurrentDialog() {
    static HWND dialog = nullptr;
    return dialog;
}
inline int& OwnerTimerTicks() {
    static int ticks = 0;
    return ticks;
}

// The WM_COMMAND ids the procedure was sent, in order.
inline std::vector<int> CommandIds() {
    std::vector<int> ids;
    for (const DialogEvent& e : DialogLog()) {
        if (e.message == WM_COMMAND) {
            ids.push_back(LOWORD(e.wParam));
        }
    }
    return ids;
}

inline INT_PTR CALLBACK RecordingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    DialogLog().push_back(DialogEvent{message, wParam});
    switch (message) {
        case WM_INITDIALOG:
            CurrentDialog() = dialog;
            if (Script().initFocusId) {
                SetFocus(GetDlgItem(dialog, Script().initFocusId));
            }
            return Script().initAnswer;
        case WM_COMMAND:
            for (int id : Script().endIds) {
                if (LOWORD(wParam) == id) {
                    EndDialog(dialog, id);
                    return TRUE;
                }
            }
            return FALSE;
        default:
            return FALSE;
    }
}

inline LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++OwnerTimerTicks();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The layer's fixture (a fresh headless host, the recording class) plus the owner window.
class DialogTest : public korvel_test::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        Script() = DialogScript{};
        DialogLog().clear();
        CurrentDialog() = nullptr;
        OwnerTimerTicks() = 0;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "Owner";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        owner = CreateWindowExA(0, "Owner", "Owner", WS_CAPTION | WS_SYSMENU, 50, 50, 800, 600,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        ShowWindow(owner, SW_SHOW);
        UpdateWindow(owner);
        // However a test goes wrong, the run ends.
        host->StopAt(600'000 * kMillisecond);
    }

    INT_PTR Run(int templateId, HWND dialogOwner = nullptr) {
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId),
                               dialogOwner ? dialogOwner : owner, RecordingDlgProc, 0);
    }

    // Clicks the middle of a control of the current dialog at `at`.
    void ClickControlAt(win32::host::Time at, int id) {
        host->At(at, [this, at, id] {
            RECT rect{};
            ASSERT_TRUE(GetWindowRect(GetDlgItem(CurrentDialog(), id), &rect));
            host->ClickAt(at + kMillisecond, (rect.left + rect.right) / 2,
                          (rect.top + rect.bottom) / 2);
        });
    }

    HWND owner = nullptr;
};

}  // namespace dialog_test
