// The window table: handles, lookups, accessors, and the reset between hosts.
#include <strings.h>
#include <algorithm>

#include "win32/user/user_state.h"

namespace win32::user {

// Holds the single UserState, built on first use, and answers questions about windows from it. The
// per-window accessors go through FindWindowRecord, so a stale handle yields null, zero, false or
// an empty value. Parents and owners are stored as handles too, and each step of a walk up the
// tree looks the next one up again. ResetUserState empties the state but carries the serial
// counters over.
UserState& State() {
    static UserState state;
    return state;
}

HWND NewWindowHandle() {
    // Serials are never reused, so a destroyed window's handle stays refused. They start high
    // and step by 8 so that small integers or misaligned values cast to HWND name nothing.
    std::uintptr_t serial = State().nextWindowSerial++;
    // Serial 1 gives 0x00A00008 and serial 2 gives 0x00A00010.
    return reinterpret_cast<HWND>(0x00A00000u + serial * 8);
}

Window* FindWindowRecord(HWND window) {
    if (!window) {
        return nullptr;
    }
    auto& windows = State().windows;
    auto found = windows.find(reinterpret_cast<std::uintptr_t>(window));
    // The table owns the record. Adding other windows does not move it, since the map holds it by
    // unique_ptr, but erasing its entry frees it.
    return found == windows.end() ? nullptr : found->second.get();
}

std::vector<HWND> ChildWindows(HWND window) {
    const Window* record = FindWindowRecord(window);
    // This is a copy, so a caller can loop over it while children are created or destroyed; a
    // handle in it may go stale meanwhile.
    return record ? record->children : std::vector<HWND>{};
}

std::vector<HWND> TopLevelWindows() {
    return State().topLevels;
}

HWND TopLevelOf(HWND window) {
    const Window* record = FindWindowRecord(window);
    while (record && record->IsChild()) {
        const Window* parent = FindWindowRecord(record->parent);
        // If a parent's record is gone, the walk stops and the last window reached is returned,
        // even though it is a child.
        if (!parent) {
            break;
        }
        record = parent;
    }
    return record ? record->handle : nullptr;
}

HWND OwnerOf(HWND window) {
    const Window* record = FindWindowRecord(window);
    // The owner's handle is looked up as well, so an owner that has been destroyed is reported as
    // nullptr.
    return record && !record->IsChild() && FindWindowRecord(record->owner) ? record->owner
                                                                           : nullptr;
}

bool IsAncestorOrSelf(HWND ancestor, HWND window) {
    // Only parent links are followed, so a dialog does not count as inside its owner. A window
    // without a record gives false, even when both handles are equal.
    for (const Window* record = FindWindowRecord(window); record;
         record = record->IsChild() ? FindWindowRecord(record->parent) : nullptr) {
        if (record->handle == ancestor) {
            return true;
        }
    }
    return false;
}

bool MatchesWindowFilter(HWND target, HWND filter) {
    // A thread timer's null target has no record, so it passes only when there is no filter.
    return !filter || IsAncestorOrSelf(filter, target);
}

bool IsWindowOfClass(HWND window, const char* className) {
    const Window* record = FindWindowRecord(window);
    return record && className && record->windowClass &&
           strcasecmp(record->windowClass->name.c_str(), className) == 0;
}

bool AcceptsInput(HWND window) {
    const Window* record = FindWindowRecord(window);
    // Without this test an unknown handle would skip the loop and be reported as accepting input.
    if (!record) {
        return false;
    }
    // One disabled, hidden or dying ancestor blocks everything below it. Owners are not consulted,
    // so a disabled owner does not block its dialog.
    for (; record; record = record->IsChild() ? FindWindowRecord(record->parent) : nullptr) {
        if (!record->Enabled() || !record->Visible() || record->destroying) {
            return false;
        }
    }
    return true;
}

DWORD WindowStyle(HWND window) {
    const Window* record = FindWindowRecord(window);
    return record ? record->style : 0;
}

int WindowId(HWND window) {
    const Window* record = FindWindowRecord(window);
    return record ? record->id : 0;
}

std::string WindowText(HWND window) {
    const Window* record = FindWindowRecord(window);
    return record ? record->text : std::string{};
}

HFONT WindowFont(HWND window) {
    const Window* record = FindWindowRecord(window);
    return record ? record->font : nullptr;
}

WNDPROC WindowProcedure(HWND window) {
    const Window* record = FindWindowRecord(window);
    return record ? record->procedure : nullptr;
}

RECT OuterRect(int x, int y, int width, int height) {
    // Only the size is limited: at x = 10, a width of 100000 gives a right edge of 8202, and a
    // width of -5 gives 10.
    const LONG w = std::clamp(width, 0, kMaxWindowExtent);
    const LONG h = std::clamp(height, 0, kMaxWindowExtent);
    return RECT{x, y, static_cast<LONG>(x) + w, static_cast<LONG>(y) + h};
}

RECT ClientRectOf(const Window& window) {
    RECT insets = NonClientInsets(window.style, window.exStyle);
    LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    // A window 200 by 100 with insets of 3 on each side and 22 at the top has a client of 194 by
    // 75. One smaller than its insets gets an extent of 0, never an inverted rectangle.
    return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

void ResetUserState() {
    // The old host (if any) is going away with its surfaces: nothing here may call it.
    // Handles stay unique across resets, so a handle from before is still refused.
    std::uintptr_t nextSerial = State().nextWindowSerial;
    // Both counters must be read before the assignment wipes them. With a first serial of 0 and
    // three icons loaded, the next icon serial is 3, so old icon handles are not given out again.
    std::size_t nextIconSerial = State().firstIconSerial + State().icons.size();
    // The object is assigned in place, so references from State() still hold, but Window and Timer
    // pointers do not. The fresh state also clears systemClassesRegistered.
    State() = UserState{};
    State().nextWindowSerial = nextSerial;
    State().firstIconSerial = nextIconSerial;
}

}  // namespace win32::user
