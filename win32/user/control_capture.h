// The mouse held by a control: a push button that was pressed keeps getting the mouse until
// the button is released, wherever the cursor goes, as a captured window does on the platform.
// The dialog loops hand such mouse messages to it.
#pragma once

#include "win32/win32.h"

namespace win32::user {

void CaptureMouse(HWND control);
void ReleaseMouse(HWND control);  // only if `control` holds it
HWND MouseCapture();              // nullptr when none (or it has gone)

// A mouse message for another window while a control holds the mouse: redirects it to the
// control (client coordinates converted) and answers true. Anything else: false.
bool RouteToCapture(const MSG& message);

}  // namespace win32::user
