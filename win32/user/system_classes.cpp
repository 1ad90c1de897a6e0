// The layer's own window classes, registered the first time any window is created (and again
// after every reset of the layer).
#include "win32/user/control_classes.h"
#include "win32/user/controls.h"

namespace win32::user {

void RegisterSystemClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterDialogClass();
}

}  // namespace win32::user
