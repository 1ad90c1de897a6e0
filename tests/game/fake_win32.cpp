// GetClientRect, PostMessageA and InvalidateRect as recorders, in place of the window system.
#include <cstdint>

#include "tests/game/recorder.h"

namespace recorder {

// Callouts, posted messages and repaints append to one shared log, so a test can compare their
// order as a single list. Each entry point first checks its window handle, and a mismatch goes to
// a separate fault list instead of stopping the call. The draw and status callouts also store a
// copy of the game state at that moment. Reset empties the lists and restores the client size but
// leaves the callouts alone, so InstallRecordingCallouts has to be called separately.
static int clientWidth = 800;
static int clientHeight = 600;

HWND Window() {
    return reinterpret_cast<HWND>(std::uintptr_t{0x5150});
}

void SetClientSize(int width, int height) {
    clientWidth = width;
    clientHeight = height;
}

std::vector<std::string>& Log() {
    // Built on the first call and returned by reference, so callers can clear or search the live
    // list.
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string>& Faults() {
    static std::vector<std::string> faults;
    return faults;
}

std::vector<GameState>& StatesAtDraw() {
    static std::vector<GameState> states;
    return states;
}

std::vector<GameState>& StatesAtStatus() {
    static std::vector<GameState> states;
    return states;
}

void Reset() {
    Log().clear();
    Faults().clear();
    StatesAtDraw().clear();
    StatesAtStatus().clear();
    SetClientSize(800, 600);
}

static void CheckWindow(HWND window, const char* call) {
    if (window != Window()) {
        Faults().push_back(std::string(call) + " to another window");
    }
}

void InstallRecordingCallouts() {
    GameCallouts callouts = {};
    callouts.drawSerpent = [](HWND window) {
        CheckWindow(window, "drawSerpent");
        Log().push_back("draw");
        // A copy, so the head stored here stays at (20, 20) when the same tick then moves it to
        // (30, 20).
        StatesAtDraw().push_back(gameState);
    };
    callouts.updateStatusLine = [](HWND window) {
        CheckWindow(window, "updateStatusLine");
        Log().push_back("status");
        StatesAtStatus().push_back(gameState);
    };
    callouts.playEatCue = [](HWND window) {
        CheckWindow(window, "playEatCue");
        Log().push_back("cue");
    };
    InstallGameCallouts(callouts);
}

}  // namespace recorder

// Adds no log entry, so asking for the size does not alter an expected sequence.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
    recorder::CheckWindow(window, "GetClientRect");
    *rect = {0, 0, recorder::clientWidth, recorder::clientHeight};
    return TRUE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    recorder::CheckWindow(window, "PostMessageA");
    if (wParam != 0 || lParam != 0) {
        recorder::Faults().push_back("PostMessageA with parameters");
    }
    // Nothing is delivered: a test that wants the effect of a level-up must call the reset itself.
    if (message == UM_GAME_OVER) {
        recorder::Log().push_back("post UM_GAME_OVER");
    } else if (message == UM_LEVEL_UP) {
        recorder::Log().push_back("post UM_LEVEL_UP");
    } else {
        recorder::Log().push_back("post " + std::to_string(message));
    }
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    recorder::CheckWindow(window, "InvalidateRect");
    if (rect != nullptr) {
        recorder::Faults().push_back("InvalidateRect of part of the client area");
    }
    recorder::Log().push_back(erase ? "repaint erase" : "repaint");
    return TRUE;
}
