// Tests: a function called after every DispatchMessageA returns, with how many dispatches are
// under way around it (1: the program's own loop; more: a modal loop inside a handler). A soak
// checks the program's invariants there. Nothing is called when no observer is set. The
// observer is part of the layer's state: a reset (a host installed or removed) removes it.
#pragma once

#include <functional>

#include "win32/win32.h"

namespace win32::user {

using DispatchObserver = std::function<void(const MSG& message, int depth)>;

// Sets the observer (an empty function removes it) and returns the one it replaces.
DispatchObserver SetDispatchObserver(DispatchObserver observer);

}  // namespace win32::user
