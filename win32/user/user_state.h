// The state of user/, shared by its files (not by other folders: they use window_internal.h).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "win32/host/host.h"
#include "win32/user/dispatch_observer.h"
#include "win32/user/icon.h"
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

// Per-window records of the controls, dialogs and message boxes, kept here so that one reset
// forgets them with the windows they belong to.
struct ButtonState {             // button.cpp
    bool pushed = false;         // drawn pressed (BM_SETSTATE)
    bool mouseTracking = false;  // mouse went down on the button and is still held
    bool spaceDown = false;
};

struct DialogRecord {  // dialog_window.cpp
    DLGPROC procedure = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    HWND savedFocus = nullptr;  // the control that had the focus when the dialog went inactive
};

struct MessageBoxLook {  // messagebox.cpp
    UINT icon = 0;
    POINT iconAt{0, 0};
    LONG bandTop = 0;  // the grey strip with the buttons
    bool hasCancel = false;
};

// The whole state of user/: every table of windows, classes, queues, timers, focus, controls,
// dialogs and icons. ResetUserState() replaces it with a fresh one.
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

    // The screen's size as the program last asked for it: a captioned window is kept within it
    // when created, and the host is not asked again for that (a demo holds only the program's
    // own questions).
    std::optional<SIZE> screenSeen;

    std::map<HWND, ButtonState> buttons;
    std::map<HWND, DialogRecord> dialogs;
    std::map<HWND, const MessageBoxLook*> messageBoxLooks;  // the look a box was built with
    HWND mouseHolder = nullptr;  // the control holding the mouse (control_capture.cpp)
    bool shiftHeld = false;      // Shift as the key messages report it, for Shift+Tab
    std::vector<std::unique_ptr<Icon>> icons;  // loaded icons; an HICON names one by serial
    std::size_t firstIconSerial = 0;           // the serial of icons[0]

    DispatchObserver dispatchObserver;  // tests: called after every DispatchMessageA
    int dispatchDepth = 0;              // DispatchMessageA calls under way
};

UserState& State();
// Forgets every window, class, timer, queued message and control record without sending any
// message or calling the host. Window handles stay unique across resets.
void ResetUserState();

// --- Shared helpers of user/
// A captioned window's size as created: no larger than the screen's largest (SM_CXMAXTRACK),
// on a host whose screen limits windows. Asks the host for the screen only if the program never
// did.
SIZE LimitToScreen(SIZE window);
HWND NewWindowHandle();
std::shared_ptr<const WindowClass> ClassForCreation(const char* nameOrAtom);
HWND WindowOfSurface(host::SurfaceId surface);
// The deepest visible window under a screen point, starting at (and at least) `window`.
HWND DeepestWindowAt(HWND window, POINT screen);
void StoreWindowText(HWND window, const char* text);  // also the host title of a top-level window
// False when the host could not make it (the window cannot exist); true without a host.
bool CreateHostSurface(Window& topLevel);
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
