// Window classes: RegisterClassA and the layer's own classes, looked up by name (any case) or atom.
#include <strings.h>

#include "win32/user/controls.h"
#include "win32/user/user_state.h"

namespace win32::user {
namespace {

// Atoms lie below 0x10000, so IS_INTRESOURCE can tell one from a name pointer.
constexpr ATOM kFirstAtom = 0xC000;

// Returns 0 for a refused class, including one whose name is already taken in any case, by a
// program or a system class.
ATOM Register(const WNDCLASSA* windowClass, bool system) {
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpszClassName[0] == '\0' ||
        FindClass(windowClass->lpszClassName)) {
        return 0;
    }
    auto& classes = State().classes;
    // The atom is the base plus the list's size, so the last one given is 0xFFFE and none
    // overflows 16 bits. This also relies on the list only growing: removing a record would let a
    // later class repeat an atom.
    if (classes.size() >= 0x3FFF) {
        return 0;  // the atom range is full
    }
    auto record = std::make_shared<WindowClass>();
    record->name = windowClass->lpszClassName;
    record->atom = static_cast<ATOM>(kFirstAtom + classes.size());
    record->style = windowClass->style;
    record->procedure = windowClass->lpfnWndProc;
    record->windowExtraBytes = windowClass->cbWndExtra > 0 ? windowClass->cbWndExtra : 0;
    record->instance = windowClass->hInstance;
    record->icon = windowClass->hIcon;
    record->cursor = windowClass->hCursor;
    record->background = windowClass->hbrBackground;
    record->system = system;
    classes.push_back(record);
    return record->atom;
}

}  // namespace

// The pointer is borrowed from the list; ClassForCreation gives shared ownership instead.
const WindowClass* FindClass(const char* nameOrAtom) {
    if (!nameOrAtom) {
        return nullptr;
    }
    for (const auto& record : State().classes) {
        if (IS_INTRESOURCE(nameOrAtom)
                ? record->atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(nameOrAtom))
                : strcasecmp(record->name.c_str(), nameOrAtom) == 0) {
            return record.get();
        }
    }
    return nullptr;
}

std::shared_ptr<const WindowClass> ClassForCreation(const char* nameOrAtom) {
    auto& state = State();
    if (!state.systemClassesRegistered) {
        // Set before the call, so that a nested ClassForCreation could not start the registration
        // again.
        state.systemClassesRegistered = true;
        RegisterSystemClasses();
    }
    const WindowClass* found = FindClass(nameOrAtom);
    // Finds the owning pointer behind the borrowed one, so the holder keeps the record alive even
    // if the list is emptied. A failed lookup matches no record and ends in nullptr.
    for (const auto& record : state.classes) {
        if (record.get() == found) {
            return record;
        }
    }
    return nullptr;
}

ATOM RegisterSystemClass(const WNDCLASSA& windowClass) {
    return Register(&windowClass, true);
}

}  // namespace win32::user

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    return win32::user::Register(windowClass, false);
}
