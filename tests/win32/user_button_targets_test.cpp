// The push buttons a window shows, as its host hears of them: where a click would press one
// (shown, enabled, inside shown parents; not check boxes), in surface pixels, and again only
// when that changes.
#include <vector>

#include "tests/win32/user_test_support.h"

namespace korvel_test {
namespace {

constexpr DWORD kCheckBoxType = 0x00000003L;  // a button of another kind than a push button

class ButtonTargetsTest : public LayerTest {
protected:
    HWND Button(HWND parent, DWORD style, int x, int y, int width, int height) {
        return CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                               parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    // The buttons of the host's last report, as {left, top, right, bottom}.
    std::vector<std::vector<LONG>> LastReport(HWND window) {
        const auto& log = host->ButtonsLog();
        EXPECT_FALSE(log.empty());
        if (log.empty()) {
            return {};
        }
        EXPECT_EQ(log.back().surface, win32::user::FindWindowRecord(window)->surface);
        std::vector<std::vector<LONG>> out;
        for (const RECT& r : log.back().buttons) {
            out.push_back({r.left, r.top, r.right, r.bottom});
        }
        return out;
    }
};

TEST_F(ButtonTargetsTest, TheHostHearsOfThePressablePushButtonsWhenTheyChange) {
    HWND window = TopLevel(100, 100, 200, 150);
    HWND cancel = Button(window, BS_PUSHBUTTON, 110, 100, 80, 26);
    Button(window, BS_DEFPUSHBUTTON, 10, 100, 80, 26);
    Button(window, BS_PUSHBUTTON | WS_DISABLED, 10, 10, 40, 20);
    Button(window, kCheckBoxType, 60, 10, 40, 20);
    HWND later = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | BS_PUSHBUTTON, 150, 10, 30, 20,
                                 window, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND panel = Child(window, 7, 20, 40, 100, 50);
    Button(panel, BS_PUSHBUTTON, 5, 6, 30, 20);  // at its parent's place in the surface
    HWND hiddenPanel = Child(window, 8, 130, 40, 60, 50, WS_CHILD);
    Button(hiddenPanel, BS_PUSHBUTTON, 0, 0, 30, 20);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    win32::user::PresentChangedSurfaces();
    EXPECT_EQ(LastReport(window), (std::vector<std::vector<LONG>>{
                                      {110, 100, 190, 126}, {10, 100, 90, 126}, {25, 46, 55, 66}}));

    const std::size_t reports = host->ButtonsLog().size();
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    win32::user::PresentChangedSurfaces();
    EXPECT_EQ(host->ButtonsLog().size(), reports) << "unchanged: not told again";

    EnableWindow(cancel, FALSE);
    ShowWindow(later, SW_SHOW);
    win32::user::PresentChangedSurfaces();
    EXPECT_EQ(LastReport(window), (std::vector<std::vector<LONG>>{
                                      {10, 100, 90, 126}, {150, 10, 180, 30}, {25, 46, 55, 66}}));
}

}  // namespace
}  // namespace korvel_test
