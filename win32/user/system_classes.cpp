// The layer's own window classes, registered the first time any window is created.
#include "win32/user/controls.h"

namespace win32::user {

void RegisterSystemClasses() {
    // The control, dialog and message-box classes are registered here as they are added.
}

}  // namespace win32::user
