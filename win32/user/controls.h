// The system's own window classes ("button", "static", the dialog class and the message box),
// registered once, the first time a window is created.
#pragma once

namespace win32::user {

void RegisterSystemClasses();

}  // namespace win32::user
