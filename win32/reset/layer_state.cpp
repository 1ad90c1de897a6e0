#include "win32/layer_state.h"

#include "win32/gdi/font_instance.h"
#include "win32/gdi/gdi_state.h"
#include "win32/report.h"
#include "win32/user/user_state.h"
#include "win32/winmm/winmm_state.h"

namespace win32 {

void ResetLayerState() {
    // Windows first: nothing of user/ may be left holding a DC or object of the old gdi/.
    user::ResetUserState();
    gdi::ResetGdiState();
    gdi::ForgetFonts();
    // A sound still playing belonged to the old host.
    winmm::ResetWinmmState();
    // A new run of the layer tells each kind of trouble again.
    ResetReports();
}

}  // namespace win32
