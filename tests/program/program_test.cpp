// The harness of the program tests: the fixture on the headless host.
#include "program_test.h"

#include <cstdio>

#include "view/menu.h"

namespace program_test {

void ProgramTest::SetUp() {
    // Each case runs in its own process; these only guard against a case that runs after another.
    gameState = ProgramStartState();
    highlightedEntry = 0;
    // The installed host is not owned here: the pointer is good until TearDown uninstalls it.
    host = &win32::host::InstallHeadless();
}

void ProgramTest::TearDown() {
    win32::host::Uninstall();
    host = nullptr;
}

int ProgramTest::RunProgram(const std::function<void()>& script) {
    // The script runs at virtual time 0 inside WinMain, when the window exists, and queues the
    // rest from there. clientOrigin is set first because the mouse helpers turn client points into
    // screen points as they queue them.
    At(0, [this, script] {
        mainWindow = GetActiveWindow();
        POINT origin = {0, 0};
        ClientToScreen(mainWindow, &origin);
        clientOrigin = origin;
        script();
    });
    Host().StopAt(Ms(10 * 60 * 1000));  // a run that forgets to end still ends
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
}

void ProgramTest::MoveClient(Time at, POINT client) {
    Host().MoveMouseAt(at, clientOrigin.x + client.x, clientOrigin.y + client.y);
}

void ProgramTest::ClickClient(Time at, POINT client) {
    Host().ClickAt(at, clientOrigin.x + client.x, clientOrigin.y + client.y);
}

void ProgramTest::ChoosePlayAgain(Time at) {
    Host().KeyAt(at, VK_RETURN);
}

// The dialog opens with the focus on the play-again button, so one Tab reaches the main-menu
// button and two reach quit. The choice itself falls 1 ms after the time given.
void ProgramTest::ChooseMainMenu(Time at) {
    Host().KeyAt(at, VK_TAB);
    Host().KeyAt(at + Ms(1), VK_RETURN);
}

void ProgramTest::ChooseQuit(Time at) {
    Host().KeyAt(at, VK_TAB);
    Host().KeyAt(at + Ms(1), VK_TAB);
    Host().KeyAt(at + Ms(2), VK_RETURN);
}

COLORREF ProgramTest::Pixel(int x, int y) const {
    HDC dc = GetDC(mainWindow);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(mainWindow, dc);
    return colour;
}

// The right and bottom edges are left out, so an empty rectangle gives false. The scan stops at
// the first match.
bool ProgramTest::AnyPixel(const RECT& area, COLORREF colour) const {
    HDC dc = GetDC(mainWindow);
    bool found = false;
    for (int y = area.top; y < area.bottom && !found; ++y) {
        for (int x = area.left; x < area.right && !found; ++x) {
            found = GetPixel(dc, x, y) == colour;
        }
    }
    ReleaseDC(mainWindow, dc);
    return found;
}

std::string ProgramTest::CaptionBytes() const {
    char text[256] = {};
    int length = GetWindowTextA(mainWindow, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

// 1 is the main window alone; 2 means that a dialog or box is up as well.
int ProgramTest::VisibleSurfaceCount() {
    int count = 0;
    for (SurfaceId id : Host().Surfaces()) {
        count += Host().SurfaceVisible(id) ? 1 : 0;
    }
    return count;
}

// Compared byte for byte with CaptionBytes, so the spaces count too. (1, 30, 3) gives 得分: 30 and
// 进度: 3/10.
std::string StatusBytes(int level, int score, int progress) {
    char text[256];
    std::snprintf(text, sizeof text, "Korvel  第 %d 关  得分: %d  进度: %d/10", level, score,
                  progress);
    return text;
}

// The flags must be equal, not merely contained, and resourceId 0 accepts any sound. The log's
// order is kept, so found[1] is the second such sound.
std::vector<SoundLogEntry> SoundsWith(const std::vector<SoundLogEntry>& log, DWORD flags,
                                      int resourceId) {
    std::vector<SoundLogEntry> found;
    for (const SoundLogEntry& entry : log) {
        if (entry.flags == flags && (resourceId == 0 || entry.resourceId == resourceId)) {
            found.push_back(entry);
        }
    }
    return found;
}

}  // namespace program_test
