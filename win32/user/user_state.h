// The window manager's own state, shared by the files of user/ (not by other folders: they use
// window_internal.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "win32/host/host.h"
#include "win32/user/window_internal.h"
#include "win32/win32.h"

namespace win32::user {

struct Timer {
    HWND window = nullptr;  // nullptr: a thread timer
    UINT_PTR id = 0;
    host::Time period = 0;
    host::Time due = 0;
    TIMERPROC procedure = nullptr;
};

struct UserState {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;  // creation order
    std::vector<HWND> zOrder;     // top-level windows, the topmost last
    std::uintptr_t nextWindowSerial = 1;

    std::vector<std::shared_ptr<WindowClass>> classes;
    bool systemClassesRegistered = false;

    std::deque<MSG> posted;  // PostMessageA, FIFO
    std::deque<MSG> input;   // mouse and keys translated from host events, not yet taken
    bool quitPending = false;
    int quitCode = 0;

    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 1;

    HWND focus = nullptr;
    HWND active = nullptr;
    bool altDown = false;
    bool leftButtonDown = false;
};

UserState& State();

// --- Shared helpers of user/
HWND NewWindowHandle();
std::shared_ptr<const WindowClass> ClassForCreation(const char* nameOrAtom);
HWND WindowOfSurface(host::SurfaceId surface);
// The deepest visible window under a screen point, starting at (and at least) `window`.
HWND DeepestWindowAt(HWND window, POINT screen);
void StoreWindowText(HWND window, const char* text);  // also the host title of a top-level window
void CreateHostSurface(Window& topLevel);
void DestroyHostSurface(Window& topLevel);
bool IsAncestorOrSelf(HWND ancestor, HWND window);
RECT ClientRectOf(const Window& window);  // {0, 0, width, height}
// A window's outer rectangle from CreateWindowExA's or MoveWindow's numbers. Sizes are limited
// to kMaxWindowExtent pixels, so a wild size can neither overflow nor ask for gigabytes of
// pixels; negative sizes are empty.
constexpr int kMaxWindowExtent = 8192;
RECT OuterRect(int x, int y, int width, int height);
// Non-client insets (frame and caption) of a style.
RECT NonClientInsets(DWORD style, DWORD exStyle);
// The frame this layer draws itself around a top-level window's client, in its pixels: that of a
// window without a caption (a DS_MODALFRAME dialog), which the window manager leaves
// undecorated. A captioned window's frame is the window manager's (none here). The host shows
// the client together with this frame.
RECT OwnFrameOf(const Window& window);
// A top-level window's pixels: its client and its own frame, the frame drawn.
std::shared_ptr<Surface> NewTopLevelPixels(const Window& window);
void DrawOwnFrame(const Window& window, Surface& pixels);
// The client's (0, 0) in screen coordinates.
POINT ClientOriginOnScreen(HWND window);
// Whether a message number passes a GetMessageA/PeekMessageA range filter.
inline bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}
// Whether a message for `target` passes a window filter (nullptr: every window).
bool MatchesWindowFilter(HWND target, HWND filter);

// The queue
enum class Fetched { Message, Quit, Abandoned, NoHost };
bool PeekNextMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove);
// Waits (presenting first) until a message is there; `abandon`, if set, is asked whenever the
// queue is empty and ends the wait when it answers true.
Fetched WaitForMessage(MSG& out, HWND filter, UINT first, UINT last,
                       const std::function<bool()>* abandon);

// Timers
std::optional<host::Time> NextTimerDeadline(HWND filter, UINT first, UINT last);
bool TakeExpiredTimer(MSG& message, HWND filter, UINT first, UINT last, bool remove);
bool IsTimerProcedure(HWND window, UINT_PTR id, LPARAM procedure);
void KillTimersOf(HWND window);

// Painting
bool FindWindowToPaint(HWND filter, HWND& found);
void InvalidateWindow(HWND window, const RECT* rect, bool erase);

// Input from the host
void TranslateHostEvent(const host::InputEvent& event);

// Focus
void FocusLeaving(HWND dying);         // the focus is inside a window being hidden or destroyed
void ActivateNextAfter(HWND leaving);  // the active window is going away

host::Time Now();
DWORD TickCount();

}  // namespace win32::user
