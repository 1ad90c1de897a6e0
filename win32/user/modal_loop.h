// A nested message loop on the program's one thread, for dialogs and message boxes.
#pragma once

#include <functional>

#include "win32/win32.h"

namespace win32::user {

// Takes and dispatches every window's messages (posted, input, paints, timers) until `done`
// answers true; `done` is asked before each message and again whenever the thread wakes up.
// `preTranslate`, if given, sees each message first and returns true when it has handled it
// (the dialog manager's keys); such a message is not dispatched.
// Returns false when WM_QUIT ended the loop: the quit is posted again (same exit code) so
// that the outer loop ends too.
bool RunModalLoop(const std::function<bool()>& done,
                  const std::function<bool(const MSG&)>& preTranslate = nullptr);

}  // namespace win32::user
