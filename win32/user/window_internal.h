// The window table as the rest of the layer sees it (dialogs, controls, message boxes).
//
// Windows are records in a table keyed by their HWND; a handle that is not in the table (never
// made, or destroyed) is refused everywhere. A `Window*` from FindWindowRecord is valid only until
// the next call that may run a window procedure (SendMessageA, DestroyWindow, ShowWindow, ...):
// look the handle up again afterwards instead of keeping the pointer.
//
// Z-order among siblings is creation order, the first-created child on top (as a dialog's
// controls are): hit tests take the first match, paints run bottom first.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win32/gdi/device_context.h"
#include "win32/host/host.h"
#include "win32/host/surface.h"
#include "win32/win32.h"

namespace win32::user {

struct WindowClass {
    std::string name;  // as registered; looked up without regard to case
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool system = false;  // registered by the layer itself (button, static, dialogs)
};

// What still needs painting: one rectangle, the bounding box of every part invalidated (the
// whole client for InvalidateRect(NULL), the uncovered part when a window over it goes away).
// BeginPaint's DC is clipped to it, so the erase and the paint touch nothing else.
struct UpdateRegion {
    bool pending = false;
    bool erase = false;
    RECT rect{0, 0, 0, 0};  // client coordinates
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;  // WS_VISIBLE and WS_DISABLED are the visible and enabled states
    DWORD exStyle = 0;
    int id = 0;  // control id of a child window
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;       // WS_CHILD windows
    HWND owner = nullptr;        // top-level windows created with a parent handle (dialogs)
    std::vector<HWND> children;  // creation order
    RECT rect{0, 0, 0,
              0};      // outer rectangle: screen for top-level windows, parent client for children
    std::string text;  // code page 936
    HFONT font = nullptr;
    UpdateRegion update;
    LONG userData = 0;
    std::map<int, LONG> extra;  // DWL_MSGRESULT and the class's window extra bytes
    bool destroying = false;

    // Top-level windows only: the pixels of the client area and the host window showing them.
    host::SurfaceId surface = 0;
    std::shared_ptr<Surface> pixels;
    RECT changed{0, 0, 0, 0};  // surface pixels drawn but not yet presented
    // The push buttons the host was last told of (ReportSurfaceButtons).
    std::vector<RECT> buttonsReported;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
};

// --- Lookup
Window* FindWindowRecord(HWND window);        // nullptr for a stale or bogus handle
std::vector<HWND> ChildWindows(HWND window);  // direct children, creation order (top first)
std::vector<HWND> TopLevelWindows();          // creation order
HWND TopLevelOf(HWND window);                 // the window itself for a top-level window
HWND OwnerOf(HWND window);                    // owner of a top-level window, else nullptr
bool IsWindowOfClass(HWND window, const char* className);  // case-insensitive
// True when the window, its ancestors and (for a popup) nothing else block input: every window
// from it up to its top-level is enabled and visible.
bool AcceptsInput(HWND window);

// --- Accessors (0 / empty / nullptr for a stale handle)
DWORD WindowStyle(HWND window);
int WindowId(HWND window);
std::string WindowText(HWND window);  // code page 936 bytes
HFONT WindowFont(HWND window);
WNDPROC WindowProcedure(HWND window);

// --- Classes
// Registers a class of the layer itself (the dialog class, "button", "static", ...). Fails with 0
// for a duplicate name, like RegisterClassA. RegisterSystemClasses() is called again after every
// layer reset, so it must register unconditionally (no "already done" flag of its own).
ATOM RegisterSystemClass(const WNDCLASSA& windowClass);
const WindowClass* FindClass(const char* nameOrAtom);

// --- Focus and activation
// When a window goes away, activation passes to its owner if that is visible and enabled: a
// modal dialog re-enables its owner before it destroys itself, so the owner gets the keys again.
//
// Makes a top-level window the active one (WM_ACTIVATE to the old and the new one; DefWindowProcA
// then gives the new one the focus unless the focus is already inside it) and raises it.
void ActivateWindow(HWND window);

// --- Pixels
// The surface a window draws into: its top-level window's pixels.
std::shared_ptr<Surface> TopLevelSurface(HWND window);
// Where the window's client (0, 0) lies in its top-level window's surface.
POINT ClientOffsetInSurface(HWND window);
// A target for gdi::OpenWindowDC: the window's client, clipped to its ancestors' clients and to
// the surface. `clientClip`, if given, narrows it further (client coordinates).
gdi::DrawTarget ClientDrawTarget(HWND window, const RECT* clientClip = nullptr);
// Marks pixels of the window's client (all of it for nullptr, and for a top-level window its own
// frame too) to be presented again when the
// thread next goes idle, changed or not. What drawing changes needs no marking: the surface
// notes it itself.
void MarkSurfaceChanged(HWND window, const RECT* clientRect = nullptr);
// Presents every surface with drawn-but-unshown pixels now (the loops do this before waiting;
// call it before blocking the thread, e.g. for a synchronous sound).
void PresentChangedSurfaces();
// Hands the host the top-level window's enabled push buttons, when they have changed since.
void ReportSurfaceButtons(Window& top);

}  // namespace win32::user
